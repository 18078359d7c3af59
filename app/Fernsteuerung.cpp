/*
 * Offers the main window's state and its switch-now commands on the session bus. Anmelden exports
 * the object and then claims the line's name. The properties read the window's Aussenstand, and
 * the slots check their arguments before they call the window's own commands. When the window
 * reports a change, a zero timer gathers the steps and Geaendert announces the properties that
 * differ from m_gemeldet, the state last told. A refused command answers with a D-Bus error
 * instead of a value.
 */
#include "app/Fernsteuerung.h"

#include "app/MainForm.h"
#include "dialogs/DateiWahl.h"
#include "dialogs/Formatpruefung.h"
#include "dialogs/SofortForm.h"
#include "platform/core/Clock.h"
#include "platform/core/Linie.h"
#include "schedule/Zielformat.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDir>
#include <QFileInfo>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <QVariantMap>

namespace {

// The properties and public slots are the interface callers see, so renaming one changes it for
// them. QDBusContext lets a slot answer its caller with an error. The properties have no NOTIFY
// signal, since Geaendert sends the standard change signal itself. m_gemeldet is what that signal
// is measured against.
class TFernsteuerung : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "de.lumeno.Sagotron.Steuerung1")
    Q_PROPERTY(QString Status READ Status)
    Q_PROPERTY(QString ZielHaelt READ ZielHaelt)
    Q_PROPERTY(QString NaechsterWechsel READ NaechsterWechsel)
    Q_PROPERTY(QString NaechsteAnsage READ NaechsteAnsage)
    Q_PROPERTY(QStringList Probleme READ Probleme)
public:
    // A child of the window; its commands are the window's.
    explicit TFernsteuerung(TMainForm* form);

    bool Anmelden();

    QString Status() const;
    QString ZielHaelt() const;
    QString NaechsterWechsel() const;
    QString NaechsteAnsage() const;
    QStringList Probleme() const;

public slots:
    // Switches to Datei now, until Bis ("TT.MM.JJJJ hh:mm"; empty: until the
    // plan's next change), after the checks of the switch-now dialog. A file
    // in another format is refused unless Umwandeln, which converts it as
    // "Ja" does. Gives the announcement that plays.
    QString Sofort(const QString& Datei, const QString& Bis, bool Umwandeln);
    // Ends a switch-now: the target follows the plan again.
    void Planmaessig();

private:
    void Geaendert();
    QString Ablehnen(const QString& text);
    TMainForm* m_form;
    bool m_angemeldet = false;
    QTimer m_signal;
    TAussenstand m_gemeldet;
};

TFernsteuerung::TFernsteuerung(TMainForm* form) : QObject(form), m_form(form)
{
    // A command changes the state in steps (saved, switched): the signal
    // tells where they end.
    m_signal.setSingleShot(true);
    // Zero fires on the next turn of the event loop. A start while the timer is pending only
    // restarts it, so three changes within one turn lead to one Geaendert.
    m_signal.setInterval(0);
    connect(&m_signal, &QTimer::timeout, this, [this] { Geaendert(); });
    // The overload without an argument keeps the interval of 0.
    connect(form, &TMainForm::AussenstandGeaendert, &m_signal, qOverload<>(&QTimer::start));
}

// The object goes on the bus before the name, so a caller that finds the name also finds the
// object. If the name is refused, the object is taken off again and m_angemeldet stays false.
bool TFernsteuerung::Anmelden()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    if (!bus.registerObject(QString::fromLatin1(FernPfad), this,
                            QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties))
        return false;
    // Queued names would answer for a program that is not the one asked.
    // Each line under a name of its own.
    const auto antwort = bus.interface()->registerService(
        LinienDienst(AktuelleLinie()), QDBusConnectionInterface::DontQueueService,
        QDBusConnectionInterface::DontAllowReplacement);
    // An invalid reply means the call itself failed; another value than ServiceRegistered means
    // the name was not obtained.
    if (!antwort.isValid() || antwort.value() != QDBusConnectionInterface::ServiceRegistered) {
        bus.unregisterObject(QString::fromLatin1(FernPfad));
        return false;
    }
    m_angemeldet = true;
    // Starting from the present state, the first signal carries only what changed after the
    // registration.
    m_gemeldet = m_form->Aussenstand();
    return true;
}

// Like the getters below, this asks the window at the moment of the call and not m_gemeldet, so a
// reader can see a change before its signal goes out.
QString TFernsteuerung::Status() const
{
    return m_form->Aussenstand().Status;
}

QString TFernsteuerung::ZielHaelt() const
{
    return m_form->Aussenstand().ZielHaelt;
}

// ISO form down to the minute, as in yyyy-MM-ddThh:mm; empty when the plan has no next change.
QString TFernsteuerung::NaechsterWechsel() const
{
    return m_form->Aussenstand().NaechsterWechsel;
}

QString TFernsteuerung::NaechsteAnsage() const
{
    return m_form->Aussenstand().NaechsteAnsage;
}

QStringList TFernsteuerung::Probleme() const
{
    return m_form->Aussenstand().Probleme;
}

// The error reply takes the place of the slot's normal reply, so the empty string returned here
// does not reach a D-Bus caller. It lets Sofort refuse and return in one statement.
QString TFernsteuerung::Ablehnen(const QString& text)
{
    if (calledFromDBus())
        sendErrorReply(QString::fromLatin1(FernAbgelehnt), text);
    return QString();
}

// The checks of the text come before those that open the file. The window is told only at the end,
// so a refusal leaves a running switch-now as it was.
QString TFernsteuerung::Sofort(const QString& Datei, const QString& Bis, bool Umwandeln)
{
    const QDateTime jetzt = DateTimeOf(ClockNow());
    TSofortansage s;
    s.Ansage = Datei;
    s.Seit = jetzt;
    // An empty Bis leaves the end invalid, which stands for no fixed end; a text that cannot be
    // read is refused rather than taken as that.
    if (!Bis.isEmpty()) {
        s.Bis = QDateTime::fromString(Bis, QStringLiteral("dd.MM.yyyy hh:mm"));
        if (!s.Bis.isValid())
            return Ablehnen(QStringLiteral("Das Ende „%1“ ist kein Zeitpunkt der Form "
                                           "TT.MM.JJJJ hh:mm.")
                                .arg(Bis));
    }
    if (Datei.isEmpty())
        return Ablehnen(SofortOhneDateiText());
    // The caller's working folder is not the program's.
    if (!QFileInfo(Datei).isAbsolute())
        return Ablehnen(QStringLiteral("Der Pfad %1 ist nicht absolut.").arg(Datei));
    if (!PasstIn(Datei, MaxAnsageLaenge))
        return Ablehnen(ZuLang(QStringLiteral("der Ansage"), Datei, MaxAnsageLaenge) + u'!');
    // Bis has no seconds: at 08:30:20 an end of 08:30 today means 08:30:00 and is refused, while
    // 08:31 is accepted.
    if (s.Bis.isValid() && s.Bis <= jetzt)
        return Ablehnen(SofortEndeVorbeiText());
    // A missing or unreadable file ends here even with Umwandeln; only a differing format can be
    // converted.
    const TFormatBefund b = PruefeAnsage(Datei, m_form->ZielFormat);
    if (b.Fehlt)
        return Ablehnen(
            QStringLiteral("Die Datei %1 gibt es nicht.").arg(QDir::toNativeSeparators(Datei)));
    if (b.Art == TFormatBefund::Unlesbar)
        return Ablehnen(NichtLesbarText(Datei, b.Fehler));
    if (b.Art == TFormatBefund::Abweichend) {
        if (!Umwandeln)
            return Ablehnen(b.Grund);
        QString fehler;
        // The converted file takes the place of Datei, so the path returned can differ from the
        // one passed in. An empty path means failure, with the reason in fehler.
        s.Ansage = WandleAnsageOhneFensterUm(Datei, m_form->ZielFormat, Angleichung(), fehler);
        if (s.Ansage.isEmpty())
            return Ablehnen(fehler);
    }
    // Saves the switch-now and runs the step before it returns, so the reply leaves after that.
    m_form->SofortSetzen(s);
    return s.Ansage;
}

// The same handler as the menu command: it ends the switch-now, saves that and lets the plan
// choose at once.
void TFernsteuerung::Planmaessig()
{
    m_form->Planmaessig1Click();
}

void TFernsteuerung::Geaendert()
{
    // After a failed registration the object lives on as the window's child, but sends nothing.
    if (!m_angemeldet)
        return;
    const TAussenstand& a = m_form->Aussenstand();
    // A reference, not a copy: m_gemeldet may be overwritten only after the comparisons below, or
    // nothing would differ.
    const TAussenstand& v = m_gemeldet;
    QVariantMap werte;
    if (a.Status != v.Status)
        werte.insert(QStringLiteral("Status"), a.Status);
    if (a.ZielHaelt != v.ZielHaelt)
        werte.insert(QStringLiteral("ZielHaelt"), a.ZielHaelt);
    if (a.NaechsterWechsel != v.NaechsterWechsel)
        werte.insert(QStringLiteral("NaechsterWechsel"), a.NaechsterWechsel);
    if (a.NaechsteAnsage != v.NaechsteAnsage)
        werte.insert(QStringLiteral("NaechsteAnsage"), a.NaechsteAnsage);
    if (a.Probleme != v.Probleme)
        werte.insert(QStringLiteral("Probleme"), a.Probleme);
    m_gemeldet = a;
    // A value that changed and changed back before the timer fired leaves nothing to tell.
    if (werte.isEmpty())
        return;
    QDBusMessage m = QDBusMessage::createSignal(QString::fromLatin1(FernPfad),
                                                QStringLiteral("org.freedesktop.DBus.Properties"),
                                                QStringLiteral("PropertiesChanged"));
    // The empty list at the end would name properties to be fetched anew; here the new values
    // travel along.
    m << QString::fromLatin1(FernSchnittstelle) << werte << QStringList();
    QDBusConnection::sessionBus().send(m);
}

} // namespace

// The window owns the object whether or not the registration succeeds.
bool StarteFernsteuerung(TMainForm* form)
{
    return (new TFernsteuerung(form))->Anmelden();
}

#include "Fernsteuerung.moc"
