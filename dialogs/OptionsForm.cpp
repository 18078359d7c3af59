#include "dialogs/OptionsForm.h"

#include "dialogs/DateiWahl.h"
#include "platform/core/AppPaths.h"
#include "platform/core/BlockFile.h"
#include "platform/core/IniDocument.h"
#include "platform/core/Messages.h"
#include "platform/core/Text.h"
#include "platform/widgets/Fonts.h"
#include "schedule/Original.h"
#include "ui_OptionsForm.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <sys/stat.h>

namespace {

// Why the file cannot be the target: the switching step would write over it.
// Empty when it may (a regular file, or nothing there yet).
QString Verweigerung(const QString& ziel)
{
    struct stat st;
    TFileState stand;
    if (ziel.isEmpty() || ::stat(QFile::encodeName(ziel).constData(), &st) != 0 ||
        !FileState(ziel, stand))
        return QString();
    const QString kannNicht = QStringLiteral(" kann nicht als Zieldatei dienen!");
    if (S_ISDIR(st.st_mode))
        return QStringLiteral("Das Verzeichnis ") + ziel + kannNicht;
    const QString warum =
        !S_ISREG(st.st_mode)    ? QStringLiteral(" ist keine gewöhnliche Datei")
        : IsSettingsFile(stand) ? QStringLiteral(" ist die Einstellungsdatei von Sagotron")
        : IsExecutable(stand)   ? QStringLiteral(" ist das Programm Sagotron selbst")
                                : QString();
    return warum.isEmpty()
               ? QString()
               : QStringLiteral("Die Datei ") + ziel + warum + QStringLiteral(" und") + kannNicht;
}
} // namespace

TOptionsForm::TOptionsForm(QWidget* parent, const QString& Ziel, QString& LetzteDatei)
    : TForm(parent), ui(new Ui::OptionsForm), m_letzteDatei(LetzteDatei)
{
    ui->setupUi(this);
    setFont(ArialFont(13));
    SetClientSize(270, 170);
    SetPosition(poScreenCenter);
    ui->EZiel->setText(Ziel);
    OnClick(ui->BitBtn1, [this] { BitBtn1Click(); });
    OnClick(ui->BitBtn2, [this] { BitBtn2Click(); });
    SetButtonKind(ui->BitBtn2, mrOk);
    SetButtonKind(ui->BitBtn3, mrAbort);
    SetDefaultButton(ui->BitBtn2);
}

TOptionsForm::~TOptionsForm() = default;

QString TOptionsForm::EZiel() const
{
    return ui->EZiel->text();
}

void TOptionsForm::SetzeLinienName(const QString& name, const QString& vorgabe)
{
    ui->EName->setText(name);
    ui->EName->setPlaceholderText(vorgabe);
}

QString TOptionsForm::EName() const
{
    return ui->EName->text();
}

void TOptionsForm::BitBtn1Click()
{
    QString feld = ui->EZiel->text();
    if (WaehleDatei(this, QStringLiteral("Zieldatei auswählen"), feld, m_letzteDatei,
                    MaxZielLaenge))
        ui->EZiel->setText(feld);
}

bool TOptionsForm::ZielSpeicherbar(const QString& ziel)
{
    // Ziel is stored without quotes: blanks around it would be lost.
    QString fehler;
    if (!PasstIn(ziel, MaxZielLaenge))
        fehler = ZuLang(QStringLiteral("der Zieldatei"), ziel, MaxZielLaenge) + u'!';
    else if (TIniDocument::TrimName(ziel) != ziel)
        fehler = QStringLiteral(
            "Der Name der Zieldatei darf nicht mit einem Leerzeichen beginnen oder enden!");
    else
        fehler = Verweigerung(ziel);
    if (fehler.isEmpty())
        return true;
    MessageDlg(fehler, TMsgDlgType::Error);
    CancelClose();
    return false;
}

void TOptionsForm::BitBtn2Click()
{
    QString ziel = ui->EZiel->text();
    if (!ZielSpeicherbar(ziel))
        return;
    // The switching never writes through a link at the target, since one
    // put there later could lead anywhere: a link chosen here is resolved
    // once, and the file it leads to is the target.
    if (IsSymlink(ziel)) {
        const QString datei = QFileInfo(ziel).canonicalFilePath();
        if (!datei.isEmpty() && datei != ziel) {
            if (!ZielSpeicherbar(datei))
                return;
            ziel = datei;
            ui->EZiel->setText(ziel);
        }
    }
    const QString name = ExtractFileName(ziel);
    MessageDlg(QStringLiteral("Die Datei ") + name + QStringLiteral(" wird zur Sicherheit nach ") +
                   OriginalPfad(name) + QStringLiteral(" kopiert!"),
               TMsgDlgType::Information);
    if (ziel.isEmpty())
        return;
    const QString original = OriginalPfad(ziel);
    if (!FileExists(ziel)) {
        // Moved aside earlier: the answering machine gets the original's
        // bytes back until an announcement applies.
        if (FileExists(original))
            CopyFileNew(original, ziel);
        return;
    }
    // Copied, not renamed: the target keeps playing. The first ".Original"
    // is never written over.
    if (FileExists(original))
        return;
    if (const TResult<> kopie = CopyFileNew(ziel, original);
        kopie || kopie.Failure().Code == EEXIST)
        return;
    // Otherwise the first switch would overwrite the only copy of the
    // answering machine's own announcement.
    MessageDlg(QStringLiteral("Die Datei ") + name + QStringLiteral(" konnte nicht nach ") +
                   OriginalPfad(name) + QStringLiteral(" kopiert werden!"),
               TMsgDlgType::Error);
    CancelClose();
}
