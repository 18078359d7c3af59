#pragma once
// The about box: product name and version between two lamps, the maker's
// lines, a scrolling thank-you line and OK. The lamps turn white when a
// mouse button goes down or up on OK.
#include "components/Led/Led.h"
#include "components/Smooth/Smooth.h"
#include "platform/widgets/Form.h"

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
    Ui::AboutForm* Controls() const { return ui.get(); }

    void BOKClick();
    void BOKMouseDown();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::unique_ptr<Ui::AboutForm> ui;
};

// The main window's "Inf&o über Sagotron...": creates the box, shows it
// modally and frees it; how it was closed does not matter.
void ShowAboutBox(QWidget* parent);
