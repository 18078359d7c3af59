/*
 * Collects an announcement and an end for it, and takes the clock's time as the start when OK is
 * pressed. Sofort carries the data both ways: ZeigeSofortansage copies it into the controls,
 * BitBtn3Click fills it from them. Choosing, playing and recording go through m_ansage, the work
 * on sound formats through m_format. Both share the field EAnsage, so a file set there by one is
 * what the other sees.
 */
#include "dialogs/SofortForm.h"

#include "dialogs/DateiWahl.h"
#include "dialogs/Formatpruefung.h"
#include "platform/core/Clock.h"
#include "platform/core/HandlerGuard.h"
#include "platform/core/Messages.h"
#include "platform/core/Text.h"
#include "platform/widgets/Fonts.h"
#include "platform/widgets/MediaPlayer.h"
#include "ui_SofortForm.h"

#include <QAction>

TSofortForm::TSofortForm(QWidget* parent, const QDateTime& Jetzt, QString& LetzteDatei)
    : TForm(parent), ui(new Ui::SofortForm)
{
    ui->setupUi(this);
    setFont(ArialFont(13));
    SetClientSize(361, 228);
    SetPosition(poScreenCenter);
    ui->DTEBis->setLocale(QLocale(QLocale::German, QLocale::Germany));
    // Proposed: the next morning at eight.
    ui->DTEBis->setDateTime(QDateTime(Jetzt.date().addDays(1), QTime(8, 0)));
    // Off until RBBis is ticked; the toggled signal also fires when ZeigeSofortansage ticks the
    // button by code.
    ui->DTEBis->setEnabled(false);
    connect(ui->RBBis, &QRadioButton::toggled, ui->DTEBis, &QWidget::setEnabled);
    m_ansage = new TAnsageWahl(this, ui->EAnsage, ui->BPlay, LetzteDatei);
    MediaPlayer = m_ansage->Player();
    MediaPlayer->OnNotify = [this] { MediaPlayerNotify(); };
    m_format = new TAnsageFormat(ui->EAnsage);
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
}

TSofortForm::~TSofortForm() = default;

void TSofortForm::SetZielFormat(const TTonformat& Format)
{
    m_format->SetZielFormat(Format);
}

void TSofortForm::ZeigeSofortansage()
{
    ui->EAnsage->setText(Sofort.Ansage);
    if (Sofort.BisPlanwechsel()) {
        ui->RBWechsel->setChecked(true);
    } else {
        ui->RBBis->setChecked(true);
        ui->DTEBis->setDateTime(Sofort.Bis);
    }
}

void TSofortForm::BitBtn1Click()
{
    m_ansage->Waehlen();
}

void TSofortForm::BPlayClick()
{
    m_ansage->Anhoeren();
}

void TSofortForm::MediaPlayerNotify()
{
    m_ansage->Fertig();
}

void TSofortForm::BitBtn3Click()
{
    // The switch happens now, not when the dialog opened: the plan may have
    // changed meanwhile.
    const QDateTime jetzt = DateTimeOf(ClockNow());
    // Sofort is filled before the checks, so after a refused OK it holds the refused input. It
    // counts only once the dialog has closed with mrOk.
    Sofort.Ansage = ui->EAnsage->text();
    Sofort.Seit = jetzt;
    // A default QDateTime is invalid: it stands for "until the plan's next change" and skips the
    // check of the end.
    Sofort.Bis = ui->RBBis->isChecked() ? ui->DTEBis->dateTime() : QDateTime();
    Sofort.EndeUnbestaetigt = false;
    QWidget* fokus = nullptr;
    if (Sofort.Ansage.isEmpty()) {
        MessageDlg(SofortOhneDateiText(), TMsgDlgType::Error);
        fokus = ui->EAnsage;
    }
    // An end equal to the present moment is refused too. If the file is also missing, both
    // messages appear and the focus goes to the end.
    if (Sofort.Bis.isValid() && Sofort.Bis <= jetzt) {
        MessageDlg(SofortEndeVorbeiText(), TMsgDlgType::Error);
        fokus = ui->DTEBis;
    }
    // Asked last, when nothing else keeps the dialog open: Ja may convert.
    if (!fokus) {
        // The check may have put another file into the field, so the text is read again.
        if (m_format->PruefeBeiOk(this))
            Sofort.Ansage = ui->EAnsage->text();
        else
            fokus = ui->EAnsage;
    }
    if (fokus) {
        CancelClose();
        fokus->setFocus();
    }
}

QString SofortOhneDateiText()
{
    return QStringLiteral("Wählen Sie eine Datei zur Ansage aus!");
}

QString SofortEndeVorbeiText()
{
    return QStringLiteral("Das Ende muss in der Zukunft liegen!");
}
