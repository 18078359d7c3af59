#pragma once
// The about box: product name and version between two lamps, the maker's
// lines, a scrolling thank-you line and OK. The lamps turn white when a
// mouse button goes down or up on OK.
#include "components/Led/Led.h"
#include "components/Smooth/Smooth.h"
#include "platform/Form.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <memory>

namespace Ui {
class AboutForm;
}

class TAboutForm : public TForm
{
    Q_OBJECT
public:
    explicit TAboutForm(QWidget* owner = nullptr);
    ~TAboutForm() override;

    // The form's controls, by their layout names.
    QPushButton* BOK;
    QFrame* Panel1;
    TLED* LED1;
    TLED* LED2;
    QFrame* Panel2;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label4;
    QLabel* Label5;
    QLabel* Label6;
    QLabel* Label7;
    THSmoothScroll* HSmoothScroll1;

    void BOKClick();
    void BOKMouseDown();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::unique_ptr<Ui::AboutForm> m_ui;
};

// The main window's "Inf&o über Sagotron...": creates the box, shows it
// modally and frees it; how it was closed does not matter.
void ShowAboutBox(QWidget* parent);
