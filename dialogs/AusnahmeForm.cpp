/*
 * Edits one exception in a working copy, Ausnahme, which the caller reads after mrOk. For an
 * existing one the caller fills Ausnahme and then calls ZeigeAusnahme; a new one starts with the
 * proposals of the constructor. OK copies the controls back, checks them and keeps the dialog open
 * if something is wrong. Choosing, playing and recording the announcement is left to TAnsageWahl,
 * the check of its format to TAnsageFormat; both work on the same edit field.
 */
#include "dialogs/AusnahmeForm.h"

#include "dialogs/DateiWahl.h"
#include "dialogs/Datumseingabe.h"
#include "dialogs/Formatpruefung.h"
#include "platform/core/HandlerGuard.h"
#include "platform/core/Messages.h"
#include "platform/core/Text.h"
#include "platform/widgets/Fonts.h"
#include "platform/widgets/MediaPlayer.h"
#include "ui_AusnahmeForm.h"

#include <QAction>

namespace {

// The settings file stores the name between quotes.
constexpr int MaxLaenge = MaxTextLength - 2;

} // namespace

TAusnahmeForm::TAusnahmeForm(QWidget* parent, const QDate& Heute, QString& LetzteDatei)
    : TForm(parent), ui(new Ui::AusnahmeForm)
{
    ui->setupUi(this);
    setFont(ArialFont(13));
    SetClientSize(361, 312);
    SetPosition(poScreenCenter);
    // The calendar speaks German like the rest of the program.
    const QLocale deutsch(QLocale::German, QLocale::Germany);
    for (QDateEdit* de : {ui->DEVon, ui->DEBis}) {
        de->setLocale(deutsch);
        de->setDate(Heute);
    }
    // "bis" follows "von" past it once "von" is settled: not while its
    // sections are typed one by one, which passes through other dates.
    auto* vonTippen = new TDatumseingabe(ui->DEVon);
    new TDatumseingabe(ui->DEBis);
    // Moves the last day forward, never back: with "bis" on 5 May, setting "von" to 10 May makes
    // both 10 May, while setting "von" to 1 May leaves "bis" alone.
    auto folgen = [this] {
        if (ui->DEVon->date() > ui->DEBis->date())
            ui->DEBis->setDate(ui->DEVon->date());
    };
    vonTippen->OnGetippt = folgen;
    connect(ui->DEVon, &QDateEdit::editingFinished, this, [folgen] { Guarded(folgen); });
    // Catches changes made while the field lacks the focus, such as those by ZeigeAusnahme. With
    // the focus in it, the two connections above decide when the date is settled.
    connect(ui->DEVon, &QDateEdit::dateChanged, this, [this, folgen] {
        if (!ui->DEVon->hasFocus())
            Guarded(folgen);
    });
    ui->EName->setMaxLength(MaxLaenge);
    // A time that is not ticked is not used: the whole first or last day.
    ui->TEVon->setTime(QTime(12, 0));
    ui->TEBis->setTime(QTime(12, 0));
    // The boxes start unticked and toggled is not sent for that, so the fields are disabled by
    // hand to match.
    ui->TEVon->setEnabled(false);
    ui->TEBis->setEnabled(false);
    connect(ui->CBVonZeit, &QCheckBox::toggled, ui->TEVon, &QWidget::setEnabled);
    connect(ui->CBBisZeit, &QCheckBox::toggled, ui->TEBis, &QWidget::setEnabled);
    // LetzteDatei is handed on, so that a file chosen here can update the caller's last choice.
    m_ansage = new TAnsageWahl(this, ui->EAnsage, ui->BPlay, LetzteDatei);
    MediaPlayer = m_ansage->Player();
    MediaPlayer->OnNotify = [this] { MediaPlayerNotify(); };
    m_format = new TAnsageFormat(ui->EAnsage);
    // The target format is read at the moment of the click, not here, since SetZielFormat is
    // called after construction.
    connect(m_ansage->Telefon(), &QAction::triggered, this, [this] {
        Guarded([this] { m_ansage->AmTelefonAnhoeren(m_format->ZielFormat(), Angleichung()); });
    });
    OnClick(ui->BAufnehmen, [this] { m_ansage->Aufnehmen(m_format->ZielFormat()); });

    OnClick(ui->BitBtn1, [this] { BitBtn1Click(); });
    OnClick(ui->BPlay, [this] { BPlayClick(); });
    OnClick(ui->BitBtn3, [this] { BitBtn3Click(); });
    SetButtonKind(ui->BitBtn3, mrOk);
    SetButtonKind(ui->BitBtn4, mrAbort);
    SetCancelButton(ui->BitBtn4);
    SetDefaultButton(ui->BitBtn3);
    Ausnahme.Von = Ausnahme.Bis = Heute;
}

TAusnahmeForm::~TAusnahmeForm() = default;

void TAusnahmeForm::SetZielFormat(const TTonformat& Format)
{
    m_format->SetZielFormat(Format);
}

// Expects a freshly built form: a time that is not valid unticks its box and leaves the field at
// the proposed 12:00. The first day is set before the last, because setting it can pull "bis"
// along. With today 10 May and an exception from 1 to 5 August, "bis" goes to 1 August and then to
// its own 5 August.
void TAusnahmeForm::ZeigeAusnahme()
{
    ui->EName->setText(Ausnahme.Name);
    // A date that could not be read from the settings file stays as proposed.
    if (Ausnahme.Von.isValid())
        ui->DEVon->setDate(Ausnahme.Von);
    if (Ausnahme.Bis.isValid())
        ui->DEBis->setDate(Ausnahme.Bis);
    ui->EAnsage->setText(Ausnahme.Ansage);
    ui->CBJaehrlich->setChecked(Ausnahme.Jaehrlich);
    ui->CBVonZeit->setChecked(Ausnahme.VonZeit.isValid());
    if (Ausnahme.VonZeit.isValid())
        ui->TEVon->setTime(Ausnahme.VonZeit);
    ui->CBBisZeit->setChecked(Ausnahme.BisZeit.isValid());
    if (Ausnahme.BisZeit.isValid())
        ui->TEBis->setTime(Ausnahme.BisZeit);
}

void TAusnahmeForm::BitBtn1Click()
{
    m_ansage->Waehlen();
}

void TAusnahmeForm::BPlayClick()
{
    m_ansage->Anhoeren();
}

void TAusnahmeForm::MediaPlayerNotify()
{
    m_ansage->Fertig();
}

// Fills Ausnahme before checking it, so after a refused OK it already holds the refused values; it
// counts only once ShowModal returns mrOk. The checks do not stop at the first error: each failing
// one shows its message, and the last of them gets the focus. A field not written here, such as
// Abo, keeps the value the caller gave it.
void TAusnahmeForm::BitBtn3Click()
{
    QString name = ui->EName->text();
    // A pasted line break becomes a space, which keeps the name on one line; trimming afterwards
    // also turns a name of nothing but breaks and blanks into an empty one, which is refused
    // below.
    name.replace(u'\n', u' ').replace(u'\r', u' ');
    Ausnahme.Name = name.trimmed();
    Ausnahme.Von = ui->DEVon->date();
    Ausnahme.Bis = ui->DEBis->date();
    Ausnahme.Ansage = ui->EAnsage->text();
    Ausnahme.Jaehrlich = ui->CBJaehrlich->isChecked();
    // An invalid time stands for "no time given", and the checks below and ZeigeAusnahme rely on
    // that.
    Ausnahme.VonZeit = ui->CBVonZeit->isChecked() ? ui->TEVon->time() : QTime();
    Ausnahme.BisZeit = ui->CBBisZeit->isChecked() ? ui->TEBis->time() : QTime();
    QWidget* fokus = nullptr;
    if (Ausnahme.Name.isEmpty()) {
        MessageDlg(QStringLiteral("Geben Sie der Ausnahme einen Namen!"), TMsgDlgType::Error);
        fokus = ui->EName;
    }
    if (Ausnahme.Ansage.isEmpty()) {
        MessageDlg(QStringLiteral("Wählen Sie eine Datei zur Ansage aus!"), TMsgDlgType::Error);
        fokus = ui->EAnsage;
    }
    if (Ausnahme.Von > Ausnahme.Bis) {
        MessageDlg(QStringLiteral("Das Startdatum darf nicht nach dem Enddatum liegen!"),
                   TMsgDlgType::Error);
        fokus = ui->DEVon;
    }
    // The times are compared just when both are given and the days are equal. 12:00 to 12:00 on
    // one day is refused; 18:00 to 08:00 is fine when the last day is a later one.
    if (Ausnahme.Von == Ausnahme.Bis && Ausnahme.VonZeit.isValid() && Ausnahme.BisZeit.isValid() &&
        Ausnahme.VonZeit >= Ausnahme.BisZeit) {
        MessageDlg(QStringLiteral("Die Endzeit muss nach der Startzeit liegen!"),
                   TMsgDlgType::Error);
        fokus = ui->TEBis;
    }
    // A longer one would overlap its own next occurrence. From 1 March 2024 the last day may be 28
    // February 2025 at the latest; 1 March 2025 is refused. For 29 February addYears gives 28
    // February, so there the limit is one day earlier.
    if (Ausnahme.Jaehrlich && Ausnahme.Von <= Ausnahme.Bis &&
        Ausnahme.Bis >= Ausnahme.Von.addYears(1)) {
        MessageDlg(QStringLiteral("Eine jährliche Ausnahme muss kürzer als ein Jahr sein!"),
                   TMsgDlgType::Error);
        fokus = ui->DEBis;
    }
    // Asked last, when nothing else keeps the dialog open: Ja may convert.
    if (!fokus) {
        // The check can replace the file in the edit field by a converted one, so the text is read
        // again; otherwise Ausnahme would keep the old path.
        if (m_format->PruefeBeiOk(this))
            Ausnahme.Ansage = ui->EAnsage->text();
        else
            fokus = ui->EAnsage;
    }
    if (fokus) {
        CancelClose();
        fokus->setFocus();
    }
}
