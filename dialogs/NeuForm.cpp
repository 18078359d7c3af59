/*
 * Fills in one plan entry: weekdays, start and end time, and the announcement file. The
 * constructor sets up the controls and ends with FormCreate, which makes the empty Eintrag;
 * ZeigeEintrag copies an entry's values into the controls for editing. OK goes the other way: it
 * writes the controls into Eintrag, checks them, and keeps the dialog open with the focus on a
 * faulty field. Choosing, recording and playing the file is handed to TAnsageWahl, the format
 * check to TAnsageFormat.
 */
#include "dialogs/NeuForm.h"

#include "dialogs/DateiWahl.h"
#include "dialogs/Formatpruefung.h"
#include "platform/core/HandlerGuard.h"
#include "platform/core/Messages.h"
#include "platform/core/PrivateProfile.h"
#include "platform/core/Text.h"
#include "platform/widgets/Fonts.h"
#include "platform/widgets/MediaPlayer.h"
#include "schedule/Original.h"
#include "ui_NeuForm.h"

#include <QAction>

namespace {

// Check box for each weekday flag, Tage[1] (Sunday) to Tage[7] (Saturday).
QCheckBox* Box(Ui::NeuForm* ui, int tag)
{
    // Index 0 is a null pointer that only shifts the days to 1 to 7; a caller must stay within
    // these, as the result is used unchecked.
    QCheckBox* const boxes[8] = {nullptr,        ui->CBSonntag,    ui->CBMontag,  ui->CBDienstag,
                                 ui->CBMittwoch, ui->CBDonnerstag, ui->CBFreitag, ui->CBSamstag};
    return boxes[tag];
}

} // namespace

TNeuForm::TNeuForm(QWidget* parent, const QString& Ziel, QString& LetzteDatei)
    : TForm(parent), ui(new Ui::NeuForm)
{
    ui->setupUi(this);
    setFont(ArialFont(13));
    SetClientSize(361, 228);
    SetPosition(poScreenCenter);
    for (QCheckBox* cb : {ui->CBSamstag, ui->CBSonntag}) {
        QPalette p = cb->palette();
        p.setColor(QPalette::WindowText, QColor(192, 0, 0));
        p.setColor(QPalette::ButtonText, QColor(192, 0, 0));
        cb->setPalette(p);
    }
    for (TMaskEdit* me : {ui->MEStart, ui->MEEnde}) {
        me->SetEditMask(QStringLiteral("!90:00;1;_"));
        me->SetText(QStringLiteral("00:00"));
    }
    m_ansage = new TAnsageWahl(this, ui->EAnsage, ui->BPlay, LetzteDatei);
    MediaPlayer = m_ansage->Player();
    MediaPlayer->OnNotify = [this] { MediaPlayerNotify(); };
    m_format = new TAnsageFormat(ui->EAnsage);
    // Format and loudness are read when the action is triggered, so a format set after
    // construction is used.
    connect(m_ansage->Telefon(), &QAction::triggered, this, [this] {
        Guarded([this] { m_ansage->AmTelefonAnhoeren(m_format->ZielFormat(), Angleichung()); });
    });
    OnClick(ui->BAufnehmen, [this] { m_ansage->Aufnehmen(m_format->ZielFormat()); });

    OnClick(ui->BitBtn1, [this] { BitBtn1Click(); });
    OnClick(ui->BPlay, [this] { BPlayClick(); });
    OnClick(ui->BitBtn3, [this] { BitBtn3Click(); });
    OnClick(ui->BitBtn4, [this] { BitBtn4Click(); });
    SetButtonKind(ui->BitBtn3, mrOk);
    SetButtonKind(ui->BitBtn4, mrAbort);
    SetDefaultButton(ui->BitBtn3);

    // Last, because it writes to the announcement field, and before any use of Eintrag, which
    // ZeigeEintrag and the OK handler dereference without a check.
    FormCreate(Ziel);
}

TNeuForm::~TNeuForm() = default;

void TNeuForm::SetZielFormat(const TTonformat& Format)
{
    m_format->SetZielFormat(Format);
}

void TNeuForm::FormCreate(const QString& Ziel)
{
    Eintrag = std::make_unique<TEintrag>();
    ui->EAnsage->setText(OriginalPfad(Ziel));
}

// Boxes are only ticked here, not cleared, so a day ticked before the call stays ticked; call it
// on a fresh form, after Eintrag has its values.
void TNeuForm::ZeigeEintrag()
{
    for (int tag = 1; tag <= 7; ++tag)
        if (Eintrag->Tage[tag])
            Box(ui.get(), tag)->setChecked(true);
    ui->MEStart->SetText(ZeitAlsText(Eintrag->Start));
    ui->MEEnde->SetText(ZeitAlsText(Eintrag->Ende));
    ui->EAnsage->setText(Eintrag->Ansage);
}

void TNeuForm::BitBtn1Click()
{
    m_ansage->Waehlen();
}

void TNeuForm::BPlayClick()
{
    m_ansage->Anhoeren();
}

void TNeuForm::MediaPlayerNotify()
{
    m_ansage->Fertig();
}

// Eintrag is overwritten before the checks, so its content counts only once the dialog was closed
// with OK. The checks do not stop at the first failure: each shows its own box, and the last one
// that fails gets the focus.
void TNeuForm::BitBtn3Click()
{
    for (int tag = 1; tag <= 7; ++tag)
        Eintrag->Tage[tag] = Box(ui.get(), tag)->isChecked();
    TBefunde start, ende;
    Eintrag->Start = ZeitAusText(ui->MEStart->Text(), start);
    Eintrag->Ende = ZeitAusText(ui->MEEnde->Text(), ende);
    // Findings of both times are shown one after the other, start first.
    for (const TBefund& b : start + ende)
        MessageDlg(b.Text(), TMsgDlgType::Error);
    const bool startOk = start.isEmpty(), endeOk = ende.isEmpty();
    Eintrag->Ansage = ui->EAnsage->text();
    bool ok = true;
    if (ui->EAnsage->text().isEmpty()) {
        MessageDlg(QStringLiteral("Wählen Sie eine Datei zur Ansage aus!"), TMsgDlgType::Error);
        CancelClose();
        ui->EAnsage->setFocus();
        ok = false;
    } else if (!PasstIn(Eintrag->Ansage, MaxAnsageLaenge)) {
        // The proposed original of a target set by hand.
        MessageDlg(ZuLang(QStringLiteral("der Ansage"), Eintrag->Ansage, MaxAnsageLaenge) + u'!',
                   TMsgDlgType::Error);
        CancelClose();
        ui->EAnsage->setFocus();
        ok = false;
    }
    // A time the mask let through but that is no time of day ("08:75") is
    // not stored silently as 00:00.
    if (!startOk || !endeOk) {
        CancelClose();
        // Selected from its start, so that typing replaces the bad time.
        QLineEdit* feld = startOk ? ui->MEEnde : ui->MEStart;
        feld->setFocus();
        // For "08:75" n is 5: the selection begins behind the last character and runs back five,
        // which leaves the cursor at position 0.
        const int n = int(feld->QLineEdit::text().size());
        feld->setSelection(n, -n);
        ok = false;
    }
    // Compared only when both times could be read, as a failed one has no meaningful value. Equal
    // times pass; 17:00 to 08:00 is refused.
    if (startOk && endeOk && Eintrag->Start > Eintrag->Ende) {
        MessageDlg(QStringLiteral("Startzeit größer als Endzeit!"), TMsgDlgType::Error);
        CancelClose();
        ui->MEStart->setFocus();
        ok = false;
    }
    // Asked last, when nothing else keeps the dialog open: Ja may convert.
    if (ok) {
        // On success the path is read again, because the one stored above may have been replaced
        // by a converted copy.
        if (m_format->PruefeBeiOk(this)) {
            Eintrag->Ansage = ui->EAnsage->text();
        } else {
            CancelClose();
            ui->EAnsage->setFocus();
        }
    }
}

// Nothing to undo: the button closes the dialog with mrAbort, set by SetButtonKind.
void TNeuForm::BitBtn4Click() {}
