/*
 * Answers the program's command line on a console: it tells from the raw arguments whether a
 * window is wanted, parses them, hands switch commands to the running program and otherwise checks
 * the target file against the plan. Kommandozeile tries a parse error, help, version, stray
 * arguments and remote commands in that order; what is left ends in Statusabfrage. That loads the
 * plan from a temporary copy of the settings, works out the announcement due this minute and
 * compares its bytes with the target. Complaints about the call go to the error stream, the status
 * and an unreadable settings file to the normal output.
 */
#include "app/Statusabfrage.h"

#include "app/Fernaufruf.h"
#include "components/EasyINI/EasyINI.h"
#include "platform/core/AppPaths.h"
#include "platform/core/Application.h"
#include "platform/core/BlockFile.h"
#include "platform/core/Clock.h"
#include "platform/core/Exceptions.h"
#include "platform/core/PrivateProfile.h"
#include "schedule/AusnahmeStore.h"
#include "schedule/Einstellungen.h"
#include "schedule/Fehlerbericht.h"
#include "schedule/ProfilStore.h"
#include "schedule/Statustext.h"
#include "schedule/Vorschau.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <cstring>

namespace {

// Each spelling that TOptionen defines needs its entry here, dashes included, because OhneFenster
// compares raw text and knows nothing of the parser. With an option missing here, OhneFenster
// gives false for a call that uses it alone.
const char* const KonsolenOptionen[] = {"--status",    "-h",           "--help",
                                        "-?",          "-v",           "--version",
                                        "--sofort",    "--bis",        "--bis-zum-wechsel",
                                        "--umwandeln", "--planmaessig"};

// One set of definitions for both parses, the console's and the window's, so both accept the same
// options. The members also serve as keys for isSet() and value() after the parse.
struct TOptionen
{
    QCommandLineOption Status{QStringLiteral("status"),
                              QStringLiteral("Gibt aus, welche Ansage der Plan jetzt und als "
                                             "nächste vorsieht und ob die Zieldatei sie enthält; "
                                             "Rückgabewert 0: ja, 1: nein, 2: kein Ziel gewählt "
                                             "oder Einstellungsdatei nicht lesbar.")};
    // The third argument, the value's name, makes this an option with a value: without a file
    // behind it parse() already fails, and Fernbefehl is not reached.
    QCommandLineOption Sofort{QStringLiteral("sofort"),
                              QStringLiteral("Lässt das laufende Sagotron sofort DATEI ansagen, "
                                             "bis zum nächsten Wechsel des Plans oder bis --bis; "
                                             "Rückgabewert 0: gewechselt, 1: abgelehnt (Grund "
                                             "auf der Fehlerausgabe), 3: Sagotron läuft nicht."),
                              QStringLiteral("DATEI")};
    QCommandLineOption Bis{QStringLiteral("bis"),
                           QStringLiteral("Mit --sofort: das Ende der Sofortansage."),
                           QStringLiteral("TT.MM.JJJJ hh:mm")};
    QCommandLineOption BisZumWechsel{QStringLiteral("bis-zum-wechsel"),
                                     QStringLiteral("Mit --sofort: bis zum nächsten Wechsel des "
                                                    "Plans (so auch ohne --bis).")};
    QCommandLineOption Umwandeln{QStringLiteral("umwandeln"),
                                 QStringLiteral("Mit --sofort: eine Datei in anderem Format "
                                                "umgewandelt verwenden (wie „Ja“ im Dialog).")};
    QCommandLineOption Planmaessig{QStringLiteral("planmaessig"),
                                   QStringLiteral("Beendet die Sofortansage des laufenden "
                                                  "Sagotron; Rückgabewerte wie bei --sofort.")};
    // An ordinary option to the parser: Kommandozeile prints the help itself, to the stream it was
    // given.
    QCommandLineOption Hilfe{{QStringLiteral("h"), QStringLiteral("help"), QStringLiteral("?")},
                             QStringLiteral("Zeigt diese Hilfe an.")};
    QCommandLineOption Version{{QStringLiteral("v"), QStringLiteral("version")},
                               QStringLiteral("Zeigt die Versionsnummer an.")};

    void Anmelden(QCommandLineParser& p) const
    {
        p.setApplicationDescription(
            QStringLiteral("Wechselt die Ansage des Anrufbeantworters nach Wochentag und Uhrzeit. "
                           "Ohne Optionen öffnet sich das Hauptfenster."));
        // The help text lists the options in the order they are added here.
        p.addOption(Status);
        p.addOption(Sofort);
        p.addOption(Bis);
        p.addOption(BisZumWechsel);
        p.addOption(Umwandeln);
        p.addOption(Planmaessig);
        p.addOption(Hilfe);
        p.addOption(Version);
    }
};

int Fehlaufruf(const QCommandLineParser& p, QTextStream& fehler)
{
    fehler << p.errorText() << '\n'
           << QStringLiteral("Aufruf „sagotron --help“ zeigt die Optionen.") << '\n';
    return 1;
}

// --sofort and --planmaessig: the exit code, -1 when neither is asked for.
int Fernbefehl(const QCommandLineParser& p, const TOptionen& o, QTextStream& fehler)
{
    const bool sofort = p.isSet(o.Sofort);
    // Counts the commands asked for: "--sofort=a.wav --status" gives 2 and is refused, a lone
    // "--bis-zum-wechsel" gives 0 and is caught by the next check.
    const int befehle = int(sofort) + int(p.isSet(o.Planmaessig)) + int(p.isSet(o.Status));
    if (befehle > 1) {
        fehler << QStringLiteral("--status, --sofort und --planmaessig schließen einander aus.")
               << '\n';
        return 1;
    }
    // Stands before the first remote call, so "--planmaessig --umwandeln" is refused as a whole
    // and the running program gets no command.
    if (!sofort && (p.isSet(o.Bis) || p.isSet(o.BisZumWechsel) || p.isSet(o.Umwandeln))) {
        fehler << QStringLiteral("--bis, --bis-zum-wechsel und --umwandeln gelten nur mit "
                                 "--sofort.")
               << '\n';
        return 1;
    }
    if (p.isSet(o.Planmaessig))
        return FernPlanmaessig(fehler);
    // Remaining here are --status and a call without any command; -1 sends both on to
    // Statusabfrage.
    if (!sofort)
        return -1;
    if (p.isSet(o.Bis) && p.isSet(o.BisZumWechsel)) {
        fehler << QStringLiteral("--bis und --bis-zum-wechsel schließen einander aus.") << '\n';
        return 1;
    }
    // --bis-zum-wechsel is not passed on: value() of an unset --bis is an empty string, so the
    // call is the same with that option as without any end.
    return FernSofort(p.value(o.Sofort), p.value(o.Bis), p.isSet(o.Umwandeln), fehler);
}

} // namespace

bool OhneFenster(int argc, char** argv)
{
    // Starts at 1 because argv[0] is the program's name. One match anywhere is enough, whatever
    // the other arguments are.
    for (int i = 1; i < argc; ++i)
        for (const char* o : KonsolenOptionen) {
            const size_t n = std::strlen(o);
            // The character after the match must end the argument or begin a value.
            // "--sofort=a.wav" matches with n = 8 and '=' at index 8; "--bis-zum-wechsel" fails
            // against "--bis", having '-' at index 5, and matches by its own entry. The first n
            // characters are equal at this point, so argv[i][n] is at most the terminating zero.
            if (std::strncmp(argv[i], o, n) == 0 && (argv[i][n] == '\0' || argv[i][n] == '='))
                return true;
        }
    return false;
}

int Kommandozeile(const QStringList& argumente, QTextStream& aus, QTextStream& fehler)
{
    QCommandLineParser p;
    const TOptionen o;
    o.Anmelden(p);
    // parse() only reports, where process() would print and end the process itself; the streams
    // and the exit code stay with this function.
    if (!p.parse(argumente))
        return Fehlaufruf(p, fehler);
    if (p.isSet(o.Hilfe)) {
        aus << p.helpText();
        return 0;
    }
    if (p.isSet(o.Version)) {
        aus << QCoreApplication::applicationName() << ' ' << QCoreApplication::applicationVersion()
            << '\n';
        return 0;
    }
    if (!p.positionalArguments().isEmpty()) {
        fehler << QStringLiteral("Unerwartetes Argument: ") << p.positionalArguments().first()
               << '\n';
        return 1;
    }
    // Any code from 0 up is final; only -1 goes on to the status.
    if (const int rc = Fernbefehl(p, o, fehler); rc >= 0)
        return rc;
    return Statusabfrage(aus, fehler);
}

// Only parse errors count here: the options' values and combinations and any positional arguments
// are not looked at.
int PruefeFensterAufruf(const QStringList& argumente, QTextStream& fehler)
{
    QCommandLineParser p;
    const TOptionen o;
    o.Anmelden(p);
    if (!p.parse(argumente))
        return Fehlaufruf(p, fehler);
    return -1;
}

// The limit is written out in the text, so it has to be changed along with the one that
// ReadProfileFile applies.
QString EinstellungsdateiZuGross(const QString& datei)
{
    return QStringLiteral("Die Einstellungsdatei %1 ist größer als 16 MiB und kann nicht gelesen "
                          "werden.")
        .arg(datei);
}

int Statusabfrage(QTextStream& aus, QTextStream& fehler)
{
    // A snapshot of the settings file: one consistent reading, and whatever
    // loading would write back (a switch-now that is over) goes into the copy,
    // never into the file the running program keeps.
    // It is read as the window reads it: a FIFO or a device is not waited
    // for, and no more than the largest settings file is read.
    const QString datei = SettingsFileName();
    QByteArray inhalt;
    const TProfileFileRead gelesen = ReadProfileFile(datei, inhalt);
    if (gelesen == TProfileFileRead::TooLarge) {
        aus << EinstellungsdateiZuGross(datei) << '\n';
        return 2;
    }
    if (gelesen == TProfileFileRead::NotRegular) {
        aus << QStringLiteral("Einstellungsdatei %1 nicht lesbar: keine gewöhnliche Datei")
                   .arg(datei)
            << '\n';
        return 2;
    }
    if (gelesen == TProfileFileRead::Missing) {
        aus << QStringLiteral("Einstellungsdatei %1 nicht vorhanden").arg(datei) << '\n';
        return 2;
    }
    // The folder is removed with its contents when this object goes, on every return below. The
    // file object is declared after it and so is closed before that.
    QTemporaryDir kopieOrdner;
    QFile kopie(kopieOrdner.filePath(SettingsIniName));
    // The order matters: the copy is opened only in a folder that could be created, and flush()
    // brings out a write error now, before a shortened copy could be read as the settings.
    if (gelesen != TProfileFileRead::Read || !kopieOrdner.isValid() ||
        !kopie.open(QIODevice::WriteOnly) || kopie.write(inhalt) < 0 || !kopie.flush()) {
        aus << QStringLiteral("Einstellungsdatei %1 nicht lesbar").arg(datei) << '\n';
        return 2;
    }
    kopie.close();

    // The bad values that the window would show in boxes go to the error
    // output; its notes do not.
    const auto melde = [&](const TBefunde& befunde) {
        for (const TMeldung& m : Meldungen(befunde))
            if (m.Fehler)
                fehler << m.Text << '\n';
    };
    try {
        TIniEditor ini;
        ini.SetFileLocation(TIniEditor::PathInFileName);
        ini.SetFileName(kopie.fileName());
        const QString profil = ini.ReadStr(System, AktProfilKey, QString());
        const QString ziel = ini.ReadStr(System, ZielKey, QString());
        if (ziel.isEmpty()) {
            aus << QStringLiteral("Keine Zieldatei gewählt") << '\n';
            return 2;
        }
        TEintragListe eintraege;
        TAusnahmeListe ausnahmen;
        melde(LadeProfil(eintraege, ini, profil, &ausnahmen));
        // One clock sample serves the switch-now, the minute, the week and the status text, so
        // they agree even when the minute changes during the run.
        const TClockSample jetzt = ClockNow();
        TBefunde befunde;
        const TSofortansage sofort = LadeSofortansage(ini, DateTimeOf(jetzt), befunde);
        melde(befunde);
        const TPlanSicht plan(eintraege, ziel, &ausnahmen, &sofort);

        // What the target holds after this minute's tick once the program
        // has run, every copy succeeding.
        const TMoment m = MomentAus(jetzt);
        QString soll;
        // Both ends belong to a stretch: with Von 480 and Bis 539 the minutes 480 and 539 match
        // and 540 does not. When none matches, soll stays empty.
        for (const TStrecke& s : Woche(plan, m.Sekunde, jetzt.Date))
            if (s.Von <= m.Minute && m.Minute <= s.Bis)
                soll = s.Ansage;
        // Both fields get the planned announcement, so the text describes the plan as carried out;
        // whether the file really holds it is told by haelt alone.
        const TZielStand stand{soll, soll};
        const TStatus text = Statustext(plan, StatusLage(plan, stand, jetzt, QString()));
        // Nothing of the plan due: the target may hold anything.
        const bool haelt = soll.isEmpty() || SameContent(soll, ziel);
        // A target that is gone or cannot be read says so.
        TBlockFile lesen;
        // Existence is asked first, so that a missing target is not reported as unreadable. The
        // text is worked out in any case but printed only when haelt is false.
        const QString abweichung =
            !FileExists(ziel)       ? QStringLiteral(" · Zieldatei nicht vorhanden")
            : !lesen.OpenRead(ziel) ? QStringLiteral(" · Zieldatei nicht lesbar")
                                    : QStringLiteral(" · Zieldatei weicht vom Plan ab");
        aus << text.Text
            << (haelt ? QStringLiteral(" · Zieldatei stimmt mit dem Plan überein") : abweichung)
            << '\n';
        return haelt ? 0 : 1;
    } catch (const Exception& e) {
        // An exception while loading or comparing ends as 2 as well, so a script does not take it
        // for a target that differs (1).
        aus << QStringLiteral("Einstellungsdatei %1 nicht lesbar: %2").arg(datei, e.Message())
            << '\n';
        return 2;
    }
}
