#pragma once
// The options dialog: which file the answering machine plays, and the
// line's own name.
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
    // The name field: the name the settings hold; the placeholder shows
    // the one the line has without it (Linie.h), empty for none.
    void SetzeLinienName(const QString& name, const QString& vorgabe);
    QString EName() const;
    Ui::OptionsForm* Controls() const { return ui.get(); }

    void BitBtn1Click();
    void BitBtn2Click();

private:
    // Refuses, with a message, a target that would not read back as written.
    bool ZielSpeicherbar(const QString& ziel);
    std::unique_ptr<Ui::OptionsForm> ui;
    QString& m_letzteDatei;
};
