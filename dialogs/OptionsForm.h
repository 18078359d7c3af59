#pragma once
// The target file dialog: which file the answering machine plays.
#include "platform/widgets/Form.h"

#include <memory>

namespace Ui {
class OptionsForm;
}

class TOptionsForm : public TForm
{
    Q_OBJECT
public:
    TOptionsForm(QWidget* parent, const QString& Ziel, QString& LetzteDatei);
    ~TOptionsForm() override;

    QString EZiel() const;
    Ui::OptionsForm* Controls() const { return ui.get(); }

    void BitBtn1Click();
    void BitBtn2Click();

private:
    // Refuses, with a message, a target that would not read back as written.
    bool ZielSpeicherbar(const QString& ziel);
    std::unique_ptr<Ui::OptionsForm> ui;
    QString& m_letzteDatei;
};
