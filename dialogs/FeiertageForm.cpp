/*
 * Gathers a federal state, a range of years and an announcement file, and hands them back through
 * public fields. The constructor fills the controls and ties the file button, the play button and
 * the player's notification to one TAnsageWahl helper. OK runs BitBtn3Click, which copies the
 * controls into the fields first and checks them afterwards. The fields therefore change even when
 * the dialog stays open, and count only once it has closed with OK.
 */
#include "dialogs/FeiertageForm.h"

#include "dialogs/DateiWahl.h"
#include "platform/core/Messages.h"
#include "platform/widgets/Fonts.h"
#include "platform/widgets/MediaPlayer.h"
#include "schedule/Feiertage.h"
#include "ui_FeiertageForm.h"

TFeiertageForm::TFeiertageForm(QWidget* parent, const QDate& Heute, QString& LetzteDatei)
    : TForm(parent), ui(new Ui::FeiertageForm)
{
    ui->setupUi(this);
    setFont(ArialFont(13));
    SetClientSize(361, 228);
    SetPosition(poScreenCenter);
    // Each row shows the name and carries the short code as its data, which BitBtn3Click reads
    // back.
    for (const TBundesland& l : Bundeslaender())
        ui->CBLand->addItem(QString::fromUtf8(l.Name), QString::fromUtf8(l.Kuerzel));
    ui->SEVon->setValue(Heute.year());
    ui->SEBis->setValue(Heute.year() + 1);
    m_ansage = new TAnsageWahl(this, ui->EAnsage, ui->BPlay, LetzteDatei);
    MediaPlayer = m_ansage->Player();
    MediaPlayer->OnNotify = [this] { MediaPlayerNotify(); };

    OnClick(ui->BitBtn1, [this] { BitBtn1Click(); });
    OnClick(ui->BPlay, [this] { BPlayClick(); });
    OnClick(ui->BitBtn3, [this] { BitBtn3Click(); });
    SetButtonKind(ui->BitBtn3, mrOk);
    SetButtonKind(ui->BitBtn4, mrAbort);
    SetDefaultButton(ui->BitBtn3);
}

TFeiertageForm::~TFeiertageForm() = default;

void TFeiertageForm::BitBtn1Click()
{
    m_ansage->Waehlen();
}

void TFeiertageForm::BPlayClick()
{
    m_ansage->Anhoeren();
}

void TFeiertageForm::MediaPlayerNotify()
{
    m_ansage->Fertig();
}

void TFeiertageForm::BitBtn3Click()
{
    Land = ui->CBLand->currentData().toString();
    VonJahr = ui->SEVon->value();
    BisJahr = ui->SEBis->value();
    Ansage = ui->EAnsage->text();
    // Both checks run on one click. With no file and the years 2026 to 2025, two messages appear
    // and the later check decides the focus, so it lands on SEVon.
    QWidget* fokus = nullptr;
    if (Ansage.isEmpty()) {
        MessageDlg(QStringLiteral("Wählen Sie eine Datei zur Ansage aus!"), TMsgDlgType::Error);
        fokus = ui->EAnsage;
    }
    // Equal years pass: 2025 to 2025 is a range of one year.
    if (VonJahr > BisJahr) {
        MessageDlg(QStringLiteral("Startjahr größer als Endjahr!"), TMsgDlgType::Error);
        fokus = ui->SEVon;
    }
    if (fokus) {
        CancelClose();
        fokus->setFocus();
    }
}
