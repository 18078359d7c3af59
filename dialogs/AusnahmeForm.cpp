#include "dialogs/AusnahmeForm.h"

#include "dialogs/DateiWahl.h"
#include "platform/Fonts.h"
#include "platform/MediaPlayer.h"
#include "platform/Messages.h"
#include "platform/Text.h"
#include "ui_AusnahmeForm.h"

namespace {

// The settings file stores the name between quotes.
constexpr int MaxLaenge = MaxTextLength - 2;

} // namespace

TAusnahmeForm::TAusnahmeForm(QWidget* parent, const QDate& Heute, QString& LetzteDatei)
    : TForm(parent), ui(new Ui::AusnahmeForm), m_letzteDatei(LetzteDatei)
{
    ui->setupUi(this);
    setFont(ArialFont(13));
    SetClientSize(361, 228);
    SetPosition(poScreenCenter);
    // The calendar speaks German like the rest of the program.
    const QLocale deutsch(QLocale::German, QLocale::Germany);
    for (QDateEdit* de : {ui->DEVon, ui->DEBis}) {
        de->setLocale(deutsch);
        de->setDate(Heute);
    }
    ui->EName->setMaxLength(MaxLaenge);
    MediaPlayer = new TMediaPlayer(this);
    MediaPlayer->OnNotify = [this] { MediaPlayerNotify(); };

    OnClick(ui->BitBtn1, [this] { BitBtn1Click(); });
    OnClick(ui->BPlay, [this] { BPlayClick(); });
    OnClick(ui->BitBtn3, [this] { BitBtn3Click(); });
    SetButtonKind(ui->BitBtn3, mrOk);
    SetButtonKind(ui->BitBtn4, mrAbort);
    SetDefaultButton(ui->BitBtn3);
    Ausnahme.Von = Ausnahme.Bis = Heute;
}

TAusnahmeForm::~TAusnahmeForm() = default;

void TAusnahmeForm::ZeigeAusnahme()
{
    ui->EName->setText(Ausnahme.Name);
    // A date that could not be read from the settings file stays as proposed.
    if (Ausnahme.Von.isValid())
        ui->DEVon->setDate(Ausnahme.Von);
    if (Ausnahme.Bis.isValid())
        ui->DEBis->setDate(Ausnahme.Bis);
    ui->EAnsage->setText(Ausnahme.Ansage);
}

void TAusnahmeForm::BitBtn1Click()
{
    WaehleAnsage(this, ui->EAnsage, m_letzteDatei);
}

void TAusnahmeForm::BPlayClick()
{
    Anhoeren(*MediaPlayer, ui->BPlay, ui->EAnsage->text());
}

void TAusnahmeForm::MediaPlayerNotify()
{
    MediaPlayer->Close();
}

void TAusnahmeForm::BitBtn3Click()
{
    QString name = ui->EName->text();
    name.replace(u'\n', u' ').replace(u'\r', u' ');
    Ausnahme.Name = name.trimmed();
    Ausnahme.Von = ui->DEVon->date();
    Ausnahme.Bis = ui->DEBis->date();
    Ausnahme.Ansage = ui->EAnsage->text();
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
        MessageDlg(QStringLiteral("Startdatum größer als Enddatum!"), TMsgDlgType::Error);
        fokus = ui->DEVon;
    }
    if (fokus) {
        CancelClose();
        fokus->setFocus();
    }
}
