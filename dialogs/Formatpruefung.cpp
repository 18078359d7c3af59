/*
 * Checks an announcement against the format the answering machine plays and converts it when the
 * user agrees. A TAnsageFormat shows the finding as the field's tooltip while the path changes and
 * asks on OK. Each way OK can accept the file goes through the sound check, which reads the path
 * from the field and so judges the converted copy after a conversion. Two functions convert: one
 * with messages and, for long files, a progress window, the other without any window, returning
 * its error as text. The loudness choice is one value for the whole process.
 */
#include "dialogs/Formatpruefung.h"

#include "dialogs/DateiWahl.h"
#include "platform/core/Messages.h"
#include "platform/core/Umwandlung.h"
#include "platform/widgets/Fonts.h"
#include "platform/widgets/Form.h"
#include "schedule/Klangbefund.h"
#include "schedule/Zielformat.h"
#include "ui_UmwandlungForm.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QTimer>

namespace {

// The progress of a conversion that takes longer than a moment. Its own loop
// does the work, one step per turn, so the window stays responsive and
// "Abbruch" is seen between two steps.
class TUmwandlungForm : public TForm
{
public:
    TUmwandlungForm(QWidget* parent, TUmwandlung& Umwandlung, const QString& Name)
        : TForm(parent), ui(new Ui::UmwandlungForm), m_umwandlung(Umwandlung)
    {
        ui->setupUi(this);
        setFont(ArialFont(13));
        SetClientSize(361, 128);
        SetPosition(poScreenCenter);
        ui->LText->setText(QStringLiteral("Die Ansage %1 wird umgewandelt ...").arg(Name));
        SetButtonKind(ui->BAbbrechen, mrAbort);
        // With interval 0 the timer fires once per turn of the event loop, so clicks and repaints
        // get in between two blocks. It is started here, but the first block runs only when
        // ShowModal begins its loop.
        m_takt.setInterval(0);
        connect(&m_takt, &QTimer::timeout, this, [this] { NaechsterBlock(); });
        m_takt.start();
    }
    ~TUmwandlungForm() override { delete ui; }

    // Still Weiter after the window has closed means the user cancelled.
    TUmwandlung::TStand Stand() const { return m_stand; }

private:
    void NaechsterBlock()
    {
        // A timeout can still arrive after the user has cancelled; no further block may be
        // converted then.
        if (ModalResult() != mrNone || m_stand != TUmwandlung::Weiter) {
            m_takt.stop();
            return;
        }
        m_stand = m_umwandlung.WandleBlock();
        // The share done is shown in thousandths: 0.25 becomes 250.
        ui->PBFortschritt->setValue(int(m_umwandlung.Anteil() * 1000.0));
        // A failure ends with mrOk too, since this only closes the window; the caller tells the
        // outcomes apart by Stand().
        if (m_stand != TUmwandlung::Weiter)
            SetModalResult(mrOk);
    }

    Ui::UmwandlungForm* ui;
    TUmwandlung& m_umwandlung;
    TUmwandlung::TStand m_stand = TUmwandlung::Weiter;
    QTimer m_takt;
};

QString Anzeige(const QString& pfad)
{
    return QDir::toNativeSeparators(pfad);
}

QString KeinOrdnerText()
{
    return QStringLiteral("Für die umgewandelte Ansage gibt es keinen Ordner, in den "
                          "geschrieben werden kann.");
}

QString ZuLangText(const QString& ziel)
{
    // The path goes in last, so a "%1" within it is not taken for a place to fill.
    return QStringLiteral("Der Pfad der umgewandelten Ansage wäre zu lang (höchstens %1 "
                          "Zeichen):\n%2")
        .arg(MaxAnsageLaenge)
        .arg(Anzeige(ziel));
}

QString NichtUmwandelbarText(const QString& quelle, const QString& fehler)
{
    return QStringLiteral("Die Ansage %1 kann nicht umgewandelt werden:\n%2")
        .arg(Anzeige(quelle), fehler);
}

} // namespace

TAnsageFormat::TAnsageFormat(QLineEdit* Feld) : QObject(Feld), m_feld(Feld)
{
    // Nothing is shown yet at this point; the first tooltip comes with a new text or with
    // SetZielFormat.
    connect(Feld, &QLineEdit::textChanged, this, [this] { Zeige(); });
}

void TAnsageFormat::SetZielFormat(const TTonformat& Referenz)
{
    m_referenz = Referenz;
    Zeige();
}

void TAnsageFormat::Zeige()
{
    const QString tipp = PruefeAnsage(m_feld->text(), m_referenz).Beschreibung;
    m_feld->setToolTip(tipp);
    // The same text again for screen readers, which may not read the tooltip.
    m_feld->setAccessibleDescription(tipp);
}

bool TAnsageFormat::PruefeBeiOk(QWidget* parent)
{
    const QString pfad = m_feld->text();
    const TFormatBefund b = PruefeAnsage(pfad, m_referenz);
    switch (b.Art) {
    // A file that was not checked is accepted like one that fits; only its sound is looked at.
    case TFormatBefund::Ungeprueft:
    case TFormatBefund::Passt:
        return PruefeKlangBeiOk();
    case TFormatBefund::Unlesbar:
        MessageDlg(NichtLesbarText(pfad, b.Fehler), TMsgDlgType::Error);
        return false;
    case TFormatBefund::Abweichend:
        break;
    }
    // Where the copy goes, and what "Nein" leaves the callers with.
    const QString kopie = UmwandlungsZiel(pfad, m_referenz);
    // Without a place for the copy the question leaves the name out, and WandleAnsageUm reports
    // the missing folder after "Ja".
    const QString frage =
        b.Grund +
        (kopie.isEmpty()
             ? QStringLiteral(" Eine umgewandelte Kopie anlegen?")
             : QStringLiteral(" Eine umgewandelte Kopie als %1 anlegen?").arg(Anzeige(kopie))) +
        QStringLiteral("\nMit „Nein“ wird die Datei verwendet, wie sie ist; Anrufer hören dann "
                       "womöglich nichts.");
    // Goes in as the last choice and comes back as the box was left. It is stored only after "Ja";
    // "Nein" and cancelling leave the shared value alone.
    bool angleichen = Angleichung().An;
    const int antwort =
        MessageDlgMitAbbruch(frage, QStringLiteral("auf gleiche &Lautheit bringen"), angleichen);
    if (antwort == mrNo)
        return PruefeKlangBeiOk();
    if (antwort != mrYes)
        return false;
    // The choice holds for the next question too.
    TAngleichung a = Angleichung();
    a.An = angleichen;
    SetzeAngleichung(a);
    // An empty result needs no message here: the user has seen one or has cancelled. The dialog
    // then stays open with the old path.
    const QString neu = WandleAnsageUm(parent, pfad, m_referenz, 300, a);
    if (neu.isEmpty())
        return false;
    // Setting the text also runs Zeige, so the tooltip describes the copy from now on.
    m_feld->setText(neu);
    return PruefeKlangBeiOk();
}

bool TAnsageFormat::PruefeKlangBeiOk()
{
    const TKlangBefund k = PruefeKlang(m_feld->text());
    if (!k.Problem())
        return true;
    return MessageDlg(k.Grund() + QStringLiteral(" Trotzdem verwenden?"),
                      TMsgDlgType::Confirmation) == mrYes;
}

namespace {

TAngleichung& Gewaehlt()
{
    // Runs once, at the first use, so loudness matching is on until SetzeAngleichung says
    // otherwise.
    static TAngleichung a = [] {
        TAngleichung v;
        v.An = true;
        return v;
    }();
    return a;
}

} // namespace

void SetzeAngleichung(const TAngleichung& Angleichung)
{
    Gewaehlt() = Angleichung;
}

// Returns the shared value itself, so a reference kept by a caller changes with the next
// SetzeAngleichung. PruefeBeiOk takes a copy before altering it.
const TAngleichung& Angleichung()
{
    return Gewaehlt();
}

QString WandleAnsageUm(QWidget* parent, const QString& Quelle, const TTonformat& Format,
                       int SofortMs, const TAngleichung& Angleichung)
{
    const QString ziel = UmwandlungsZiel(Quelle, Format);
    if (ziel.isEmpty()) {
        MessageDlg(KeinOrdnerText(), TMsgDlgType::Error);
        return QString();
    }
    // Tested before any work is done, because a path this long could not be stored in the
    // settings.
    if (!PasstIn(ziel, MaxAnsageLaenge)) {
        MessageDlg(ZuLangText(ziel), TMsgDlgType::Error);
        return QString();
    }
    TUmwandlung u;
    // Stays Fehler when Beginne refuses, so that case ends in the same message as a failure
    // halfway.
    TUmwandlung::TStand stand = TUmwandlung::Fehler;
    if (u.Beginne(Quelle, ziel, Format, Angleichung)) {
        // A short file is done before a window could even appear.
        QElapsedTimer uhr;
        uhr.start();
        stand = TUmwandlung::Weiter;
        // The time is looked at between blocks, so one that runs past the limit is still finished.
        // With SofortMs 0 no block runs here and the window opens at once.
        while (stand == TUmwandlung::Weiter && uhr.elapsed() < SofortMs)
            stand = u.WandleBlock();
        if (stand == TUmwandlung::Weiter) {
            TUmwandlungForm dlg(parent, u, QFileInfo(Quelle).fileName());
            dlg.ShowModal();
            stand = dlg.Stand();
            // Cancelled: the conversion is ended and no message follows, as the user asked for it.
            if (stand == TUmwandlung::Weiter) {
                u.Abbrechen();
                return QString();
            }
        }
    }
    if (stand != TUmwandlung::Fertig) {
        MessageDlg(NichtUmwandelbarText(Quelle, u.Fehlertext()), TMsgDlgType::Error);
        return QString();
    }
    return ziel;
}

QString NichtLesbarText(const QString& Pfad, const QString& Fehler)
{
    return QStringLiteral("Die Datei %1 ist nicht als Ton lesbar:\n%2").arg(Anzeige(Pfad), Fehler);
}

// Takes the same steps as WandleAnsageUm but runs to the end in one go, without progress or a way
// to cancel. An empty result means failure, with the reason in Fehler; on success Fehler is left
// as it was.
QString WandleAnsageOhneFensterUm(const QString& Quelle, const TTonformat& Format,
                                  const TAngleichung& Angleichung, QString& Fehler)
{
    const QString ziel = UmwandlungsZiel(Quelle, Format);
    if (ziel.isEmpty()) {
        Fehler = KeinOrdnerText();
        return QString();
    }
    if (!PasstIn(ziel, MaxAnsageLaenge)) {
        Fehler = ZuLangText(ziel);
        return QString();
    }
    TUmwandlung u;
    TUmwandlung::TStand stand = TUmwandlung::Fehler;
    if (u.Beginne(Quelle, ziel, Format, Angleichung)) {
        stand = TUmwandlung::Weiter;
        while (stand == TUmwandlung::Weiter)
            stand = u.WandleBlock();
    }
    if (stand != TUmwandlung::Fertig) {
        Fehler = NichtUmwandelbarText(Quelle, u.Fehlertext());
        return QString();
    }
    return ziel;
}
