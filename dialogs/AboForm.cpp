/*
 * Edits one calendar subscription: its source, its announcement file and a check box. The
 * constructor fills the fields from a private copy of the previous subscription, and the handlers
 * work on the fields and that copy. The result goes to Abo, which is written only by a confirmed
 * entry that passed its checks or by ending the subscription. Playing and choosing the
 * announcement are left to m_ansage, and checking its sound format to m_format.
 */
#include "dialogs/AboForm.h"

#include "dialogs/DateiWahl.h"
#include "dialogs/Formatpruefung.h"
#include "platform/core/HandlerGuard.h"
#include "platform/core/Messages.h"
#include "platform/widgets/FileDialog.h"
#include "platform/widgets/Fonts.h"
#include "platform/widgets/MediaPlayer.h"
#include "ui_AboForm.h"

#include <QAction>
#include <QFileInfo>

TAboForm::TAboForm(QWidget* parent, const TAbo& Bisher, QString& LetzteDatei)
    : TForm(parent), ui(new Ui::AboForm), m_bisher(Bisher), m_letzteDatei(LetzteDatei)
{
    // The widgets exist only from here on, and the two helpers created below are given pointers to
    // them.
    ui->setupUi(this);
    setFont(ArialFont(13));
    SetClientSize(520, 292);
    SetPosition(poScreenCenter);
    m_ansage = new TAnsageWahl(this, ui->EAnsage, ui->BPlay, LetzteDatei);
    MediaPlayer = m_ansage->Player();
    MediaPlayer->OnNotify = [this] { MediaPlayerNotify(); };
    m_format = new TAnsageFormat(ui->EAnsage);
    // The target format is asked for at the click, so a SetZielFormat made after construction
    // still counts.
    connect(m_ansage->Telefon(), &QAction::triggered, this, [this] {
        Guarded([this] { m_ansage->AmTelefonAnhoeren(m_format->ZielFormat(), Angleichung()); });
    });
    // Kept so that BitBtn3Click can tell an untouched field from a newly typed source.
    m_maske = AboMaskiert(Bisher.Quelle);
    ui->EQuelle->setText(m_maske);
    ui->EAnsage->setText(Bisher.Ansage);
    ui->CBFrei->setChecked(Bisher.Frei);
    ui->BBeenden->setEnabled(Bisher.Aktiv());
    ZeigeEinzeln();
    OnClick(ui->BDatei, [this] { BDateiClick(); });
    OnClick(ui->BitBtn1, [this] { BitBtn1Click(); });
    OnClick(ui->BPlay, [this] { BPlayClick(); });
    OnClick(ui->BitBtn3, [this] { BitBtn3Click(); });
    OnClick(ui->BBeenden, [this] { BBeendenClick(); });
    OnClick(ui->BEinzeln, [this] { BEinzelnClick(); });
    SetButtonKind(ui->BitBtn3, mrOk);
    // Ending the subscription closes with mrOk as well, so the caller tells it from a normal
    // confirmation by the content of Abo.
    SetButtonKind(ui->BBeenden, mrOk);
    SetButtonKind(ui->BitBtn4, mrAbort);
    SetCancelButton(ui->BitBtn4);
    SetDefaultButton(ui->BitBtn3);
}

TAboForm::~TAboForm() = default;

void TAboForm::SetZielFormat(const TTonformat& Format)
{
    m_format->SetZielFormat(Format);
}

void TAboForm::BDateiClick()
{
    TOpenDialogOptions o;
    o.Title = QStringLiteral("Kalender abonnieren");
    o.Filter = QStringLiteral("Kalender (*.ics)|*.ics|Alle Dateien (*.*)|*.*");
    o.MustExist = true;
    // Only a source that is a file gives the dialog a starting directory.
    const TAboQuelle q = AboQuelle(ui->EQuelle->text());
    if (q.Art == TAboQuelle::Datei)
        o.InitialDir = QFileInfo(q.Pfad).absolutePath();
    const QString datei = RunOpenDialog(this, o);
    if (!datei.isEmpty())
        ui->EQuelle->setText(datei);
}

void TAboForm::BitBtn1Click()
{
    m_ansage->Waehlen();
}

void TAboForm::BPlayClick()
{
    m_ansage->Anhoeren();
}

void TAboForm::MediaPlayerNotify()
{
    m_ansage->Fertig();
}

void TAboForm::BitBtn3Click()
{
    // The masked address left as it was stays the saved one.
    const QString text = ui->EQuelle->text().trimmed();
    const QString quelle = m_bisher.Aktiv() && text == m_maske ? m_bisher.Quelle : text;
    // The checks use the resolved source and not the field's text, so a saved file that has since
    // vanished is noticed even if the field was not touched.
    const TAboQuelle q = AboQuelle(quelle);
    // Doubles as the mark of failure: the first check that fails sets it, and the chain ends there
    // with one complaint. The format check stands last because it can convert the file, which
    // should not happen while another entry is still refused.
    QWidget* fokus = nullptr;
    if (q.Art == TAboQuelle::Keine) {
        MessageDlg(q.Fehler, TMsgDlgType::Error);
        fokus = ui->EQuelle;
    } else if (q.Art == TAboQuelle::Datei && !QFileInfo(q.Pfad).isFile()) {
        MessageDlg(QStringLiteral("Die Kalenderdatei gibt es nicht:\n") + q.Pfad,
                   TMsgDlgType::Error);
        fokus = ui->EQuelle;
    } else if (!PasstIn(quelle, MaxAnsageLaenge) || quelle.contains(u'\n')) {
        MessageDlg(QStringLiteral("Die Angabe des Kalenders ist zu lang (höchstens %1 Zeichen)!")
                       .arg(MaxAnsageLaenge),
                   TMsgDlgType::Error);
        fokus = ui->EQuelle;
    } else if (ui->EAnsage->text().isEmpty()) {
        MessageDlg(QStringLiteral("Wählen Sie eine Datei zur Ansage aus!"), TMsgDlgType::Error);
        fokus = ui->BitBtn1;
    } else if (!m_format->PruefeBeiOk(this)) {
        fokus = ui->BitBtn1;
    }
    if (fokus) {
        // The button carries mrOk, so the dialog would close with Abo unfilled if this were not
        // called.
        CancelClose();
        fokus->setFocus();
        return;
    }
    Abo.Quelle = quelle;
    // After the check, which may have put a converted copy there.
    Abo.Ansage = ui->EAnsage->text();
    Abo.Frei = ui->CBFrei->isChecked();
    // UIDs mean nothing in another calendar.
    if (quelle == m_bisher.Quelle) {
        // Taken from the copy, so lists emptied by BEinzelnClick are saved empty. An untouched
        // masked field also gets here, since the resolved source is compared.
        Abo.Eigene = m_bisher.Eigene;
        Abo.Weg = m_bisher.Weg;
    }
}

void TAboForm::ZeigeEinzeln()
{
    // One own announcement and three deletions give "1 Termin mit eigener Ansage, 3 Termine
    // gelöscht."; with neither, a hint is shown and the button is disabled.
    const int eigene = int(m_bisher.Eigene.size());
    const int weg = int(m_bisher.Weg.size());
    QStringList t;
    if (eigene > 0)
        t << (eigene == 1 ? QStringLiteral("1 Termin mit eigener Ansage")
                          : QStringLiteral("%1 Termine mit eigener Ansage").arg(eigene));
    if (weg > 0)
        t << (weg == 1 ? QStringLiteral("1 Termin gelöscht")
                       : QStringLiteral("%1 Termine gelöscht").arg(weg));
    ui->LEinzeln->setText(
        t.isEmpty() ? QStringLiteral("Im Fenster der Ausnahmen: eine geänderte Ansage gilt für "
                                     "alle Termine des Ereignisses, ein gelöschter Termin "
                                     "kommt nicht wieder.")
                    : t.join(QStringLiteral(", ")) + u'.');
    ui->BEinzeln->setEnabled(eigene + weg > 0);
}

void TAboForm::BEinzelnClick()
{
    // Clears only the dialog's copy; the change reaches Abo when BitBtn3Click succeeds and is
    // dropped on cancelling.
    m_bisher.Eigene.clear();
    m_bisher.Weg.clear();
    ZeigeEinzeln();
    // ZeigeEinzeln has just disabled the button that was clicked, so the focus needs another
    // place.
    ui->EQuelle->setFocus();
}

void TAboForm::BBeendenClick()
{
    // The fields are not checked, so a faulty source does not keep the user from ending the
    // subscription.
    Abo = TAbo();
}
