#pragma once
// Lists the saved profiles and returns a name (load or save-as mode).
#include "platform/widgets/Form.h"

#include <memory>

class TIniEditor;
namespace Ui {
class ProfilForm;
}

class TProfilForm : public TForm
{
    Q_OBJECT
public:
    TProfilForm(QWidget* parent, const TIniEditor& Ini);
    ~TProfilForm() override;

    // Save-as mode shows the name field; load mode hides it.
    void SetNameSichtbar(bool sichtbar);
    QString ENeu() const;
    Ui::ProfilForm* Controls() const { return ui.get(); }

    void FormCreate(const TIniEditor& Ini);
    void LBProfileClick();
    void LBProfileDblClick();
    void BitBtn1Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Refuses, with a message, a name that would not read back as written.
    bool NameGueltig();
    std::unique_ptr<Ui::ProfilForm> ui;
};
