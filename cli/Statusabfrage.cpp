/*
 * Serves the console side of the program: it decides from the raw arguments whether a window is
 * needed, parses and cross-checks the options, and then either passes a command to the running
 * program or runs the status check. The chosen line is global state, set through SetzeLinie before
 * anything asks for the settings file or the bus name. The check reads a snapshot of the settings,
 * builds a view of the plan, works out which announcement is due and compares it with the target
 * file. Its result is one line in the form of monitoring plugins, and the state in that line is
 * also the exit code. Refused calls write their reason to the error output and return 1.
 */
#include "cli/Statusabfrage.h"

#include "cli/Fernaufruf.h"
#include "cli/Ferndienst.h"
#include "cli/Linienstatus.h"
#include "components/EasyINI/EasyINI.h"
#include "platform/core/AppPaths.h"
#include "platform/core/Application.h"
#include "platform/core/BlockFile.h"
#include "platform/core/Clock.h"
#include "platform/core/Exceptions.h"
#include "platform/core/InstanceLock.h"
#include "platform/core/Linie.h"
#include "platform/core/PrivateProfile.h"
#include "schedule/Abo.h"
#include "schedule/AusnahmeStore.h"
#include "schedule/Einstellungen.h"
#include "schedule/Fehlerbericht.h"
#include "schedule/Klangbefund.h"
#include "schedule/ProfilStore.h"
#include "schedule/Statustext.h"
#include "schedule/Vorschau.h"
#include "schedule/Zielformat.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <cstring>

namespace {

// Whole option words, dashes included, that keep the window closed. An option added to TOptionen
// that is to work without the window must be entered here too. "--ordner" is not in the list,
// since by itself it starts the window for that folder.
const char* const KonsolenOptionen[] = {
    "--status",    "--zeitpunkt",   "-h",       "--help", "-?",
    "-v",          "--version",     "--sofort", "--bis",  "--bis-zum-wechsel",
    "--umwandeln", "--planmaessig", "--alle"};

// One set of option objects serves both for registering and for asking the parser afterwards.
// Kommandozeile and PruefeFensterAufruf each build it, so both accept and refuse the same
// spellings.
struct TOptionen
{
    QCommandLineOption Status{QStringLiteral("status"),
                              QStringLiteral("Prüft wie ein Überwachungs-Plugin, ob die "
                                             "Zieldatei hält, was der Plan jetzt vorsieht; "
                                             "Rückgabewert 0: OK, 1: WARNING, 2: CRITICAL, "
                                             "3: UNKNOWN.")};
    // The third argument, the value's name, is what makes an option take a value; those without it
    // are plain switches.
    QCommandLineOption Zeitpunkt{QStringLiteral("zeitpunkt"),
                                 QStringLiteral("Mit --status: was der Plan zu diesem Zeitpunkt "
                                                "spielt, warum, und der nächste Wechsel danach."),
                                 QStringLiteral("TT.MM.JJJJ hh:mm")};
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
    QCommandLineOption Ordner{QStringLiteral("ordner"),
                              QStringLiteral("Die Linie dieses Ordners: ohne Befehl startet das "
                                             "Fenster mit Einstellungsdatei, Sperrdatei und "
                                             "Ansagen darin (der Ordner wird beim ersten Start "
                                             "angelegt); mit --status, --sofort oder "
                                             "--planmaessig fragt der Befehl diese Linie."),
                              QStringLiteral("ORDNER")};
    QCommandLineOption Alle{QStringLiteral("alle"),
                            QStringLiteral("Mit --status: eine Zeile für jede Linie dieses "
                                           "Benutzers, die schlimmste zuerst; Rückgabewert der "
                                           "schlimmste Zustand.")};
    // Registered as an ordinary option, so the parser does nothing about it by itself;
    // Kommandozeile has to ask for it and print the help text.
    QCommandLineOption Hilfe{{QStringLiteral("h"), QStringLiteral("help"), QStringLiteral("?")},
                             QStringLiteral("Zeigt diese Hilfe an.")};
    QCommandLineOption Version{{QStringLiteral("v"), QStringLiteral("version")},
                               QStringLiteral("Zeigt die Versionsnummer an.")};

    // The help text lists the options in the order in which they are added here.
    void Anmelden(QCommandLineParser& p) const
    {
        p.setApplicationDescription(
            QStringLiteral("Wechselt die Ansage des Anrufbeantworters nach Wochentag und Uhrzeit. "
                           "Ohne Optionen öffnet sich das Hauptfenster."));
        p.addOption(Status);
        p.addOption(Zeitpunkt);
        p.addOption(Sofort);
        p.addOption(Bis);
        p.addOption(BisZumWechsel);
        p.addOption(Umwandeln);
        p.addOption(Planmaessig);
        p.addOption(Ordner);
        p.addOption(Alle);
        p.addOption(Hilfe);
        p.addOption(Version);
    }
};

// Returns the exit code as well, so that a caller can end with it directly.
int Fehlaufruf(const QCommandLineParser& p, QTextStream& fehler)
{
    fehler << p.errorText() << '\n'
           << QStringLiteral("Aufruf „sagotron --help“ zeigt die Optionen.") << '\n';
    return 1;
}

// --ordner: the line the command or the window works for. Outside input:
// resolved once, never handed to a shell. False with the reason in grund.
bool WaehleLinie(const QCommandLineParser& p, const TOptionen& o, QString& grund)
{
    // Without the option the current line stays as it is, and that counts as success.
    if (!p.isSet(o.Ordner))
        return true;
    const TResult<QString> ordner = LinienOrdner(p.value(o.Ordner));
    if (!ordner) {
        grund = ordner.Failure().Text;
        return false;
    }
    // From here on SettingsFileName and LinienDienst(AktuelleLinie()) refer to this folder, so
    // this must come before any reading of settings and any call over the bus.
    SetzeLinie(*ordner);
    return true;
}

// --sofort and --planmaessig: the exit code, -1 when neither is asked for.
int Fernbefehl(const QCommandLineParser& p, const TOptionen& o, QTextStream& fehler)
{
    const bool sofort = p.isSet(o.Sofort);
    // Each command counts as one: "--sofort x --status" gives 2 and is refused, while --status
    // alone gives 1 and goes on.
    const int befehle = int(sofort) + int(p.isSet(o.Planmaessig)) + int(p.isSet(o.Status));
    if (befehle > 1) {
        fehler << QStringLiteral("--status, --sofort und --planmaessig schließen einander aus.")
               << '\n';
        return 1;
    }
    // Tested before --planmaessig is carried out, so that "--planmaessig --bis ..." is refused
    // instead of running with the extra option ignored.
    if (!sofort && (p.isSet(o.Bis) || p.isSet(o.BisZumWechsel) || p.isSet(o.Umwandeln))) {
        fehler << QStringLiteral("--bis, --bis-zum-wechsel und --umwandeln gelten nur mit "
                                 "--sofort.")
               << '\n';
        return 1;
    }
    if (p.isSet(o.Planmaessig))
        return FernPlanmaessig(fehler);
    // Neither remote command was given. The remote calls return 0, 1 or 3, so a negative value
    // cannot be mistaken for one of their exit codes.
    if (!sofort)
        return -1;
    if (p.isSet(o.Bis) && p.isSet(o.BisZumWechsel)) {
        fehler << QStringLiteral("--bis und --bis-zum-wechsel schließen einander aus.") << '\n';
        return 1;
    }
    // --bis goes on as plain text, unparsed here, and is empty when not given. An empty end stands
    // for the next change of the plan, which is why --bis-zum-wechsel needs no argument of its
    // own.
    return FernSofort(p.value(o.Sofort), p.value(o.Bis), p.isSet(o.Umwandeln), fehler);
}

} // namespace

// Works on the bare argv, so it can be asked before any Qt application object exists. One matching
// argument anywhere is enough.
bool OhneFenster(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        for (const char* o : KonsolenOptionen) {
            // The option must be followed by the end of the argument or by "=". With n = 5 for
            // "--bis", "--bis=..." matches, but "--bis-zum-wechsel" has "-" at index 5 and matches
            // only through its own entry. Index n lies within the argument because n characters
            // have already matched.
            const size_t n = std::strlen(o);
            if (std::strncmp(argv[i], o, n) == 0 && (argv[i][n] == '\0' || argv[i][n] == '='))
                return true;
        }
    return false;
}

// The order of the checks matters: errors of the parser come first, then help and version, which
// therefore answer even beside options that would be refused together. Only after the combinations
// are checked is the line chosen and work begun.
int Kommandozeile(const QStringList& argumente, QTextStream& aus, QTextStream& fehler)
{
    QCommandLineParser p;
    const TOptionen o;
    o.Anmelden(p);
    // parse() only reports failure, where process() would print and end the process itself; so the
    // error text and exit code stay in this code's hands.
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
    if (p.isSet(o.Zeitpunkt) && !p.isSet(o.Status)) {
        fehler << QStringLiteral("--zeitpunkt gilt nur mit --status.") << '\n';
        return 1;
    }
    // StatusAllerLinien sets the line anew for each one it checks, so a folder chosen by --ordner
    // would have no effect there.
    if (p.isSet(o.Alle) && (!p.isSet(o.Status) || p.isSet(o.Ordner))) {
        fehler << QStringLiteral("--alle gilt nur mit --status und ohne --ordner.") << '\n';
        return 1;
    }
    // Must precede both the remote command and the status check, as each works for the line
    // current at that moment.
    if (QString grund; !WaehleLinie(p, o, grund)) {
        fehler << grund << '\n';
        return 1;
    }
    // Zero is a real result, a command carried out; only -1 lets the call go on to the status
    // check.
    if (const int rc = Fernbefehl(p, o, fehler); rc >= 0)
        return rc;
    if (p.isSet(o.Zeitpunkt)) {
        bool ok = false;
        const QDateTime zeitpunkt = ZeitpunktAusText(p.value(o.Zeitpunkt), ok);
        if (!ok) {
            fehler << QStringLiteral("Zeitpunkt „%1“ ist nicht in der Form TT.MM.JJJJ hh:mm.")
                          .arg(p.value(o.Zeitpunkt))
                   << '\n';
            return 1;
        }
        return p.isSet(o.Alle) ? StatusAllerLinien(aus, fehler, zeitpunkt)
                               : Statusabfrage(aus, fehler, zeitpunkt);
    }
    // Without a time StatusAllerLinien passes on an invalid QDateTime, which Statusabfrage takes
    // to mean now.
    return p.isSet(o.Alle) ? StatusAllerLinien(aus, fehler) : Statusabfrage(aus, fehler);
}

// Returns -1 when the window may start, otherwise the exit code. The reason goes to the error
// output and, for a failure with the folder, also to grund if the caller gave one; a parser error
// leaves grund untouched.
int PruefeFensterAufruf(const QStringList& argumente, QTextStream& fehler, QString* grund)
{
    QCommandLineParser p;
    const TOptionen o;
    o.Anmelden(p);
    if (!p.parse(argumente))
        return Fehlaufruf(p, fehler);
    // The window's line is made at its first start.
    QString warum;
    if (WaehleLinie(p, o, warum)) {
        // An empty line is the default one, for which no folder is made here.
        if (AktuelleLinie().isEmpty())
            return -1;
        // The folder is made on this path only. Kommandozeile just selects it, so asking for the
        // status of a line does not create it.
        const TResult<void> angelegt = LegeLinienOrdnerAn(AktuelleLinie());
        if (angelegt)
            return -1;
        warum = angelegt.Failure().Text;
    }
    // Reached both when the folder was not accepted and when it could not be made; warum holds
    // whichever reason applies.
    fehler << warum << '\n';
    if (grund)
        *grund = warum;
    return 1;
}

QString EinstellungsdateiZuGross(const QString& datei)
{
    return QStringLiteral("Die Einstellungsdatei %1 ist größer als 16 MiB und kann nicht gelesen "
                          "werden.")
        .arg(datei);
}

namespace {

// Indexed by the state, so the order must follow its numbers, which are also the exit codes: 0, 1,
// 2, 3. It is not the order of severity; Rang in Linienstatus.cpp puts UNKNOWN between CRITICAL
// and WARNING.
const char* const Stufen[] = {"OK", "WARNING", "CRITICAL", "UNKNOWN"};

// One line as monitoring plugins give it: state, text, and the performance
// data after the bar (which the text may therefore not hold).
int Zeile(QTextStream& aus, int stufe, QString text, const QString& leistung = QString())
{
    text.replace(u'|', u'/');
    // StatusAllerLinien looks for the first " - " to insert the line's name and folder after it,
    // so this separator must stay the same in both places.
    aus << QStringLiteral("SAGOTRON ") << Stufen[stufe] << QStringLiteral(" - ") << text;
    if (!leistung.isEmpty())
        aus << QStringLiteral(" | ") << leistung;
    // StatusAllerLinien writes the finished texts one after the other and relies on this line end
    // to keep them apart.
    aus << '\n';
    return stufe;
}

// What the target holds after the tick at the sample, once the program has
// run, every copy succeeding.
QString Soll(const TPlanSicht& plan, const TClockSample& s)
{
    // Both ends of a stretch count: one with Von 600 and Bis 659 covers minute 659 but not 660.
    // Should several match, the last one wins, as the loop does not stop. An empty result means
    // that nothing is due.
    const TMoment m = MomentAus(s);
    QString soll;
    for (const TStrecke& st : Woche(plan, m.Sekunde, s.Date))
        if (st.Von <= m.Minute && m.Minute <= st.Bis)
            soll = st.Ansage;
    return soll;
}

} // namespace

// Answers two questions. Without a valid zeitpunkt it checks the present: plan, running program
// and target file. With one it only tells what the plan plays then. Every way out passes through
// Zeile, so there is exactly one line of output and its state is returned.
int Statusabfrage(QTextStream& aus, QTextStream& fehler, const QDateTime& zeitpunkt)
{
    // A snapshot of the settings file: one consistent reading, and whatever
    // loading would write back (a switch-now that is over) goes into the copy,
    // never into the file the running program keeps.
    // It is read as the window reads it: a FIFO or a device is not waited
    // for, and no more than the largest settings file is read.
    const QString datei = SettingsFileName();
    QByteArray inhalt;
    const TProfileFileRead gelesen = ReadProfileFile(datei, inhalt);
    if (gelesen == TProfileFileRead::TooLarge)
        return Zeile(aus, Unbekannt, EinstellungsdateiZuGross(datei));
    if (gelesen == TProfileFileRead::NotRegular)
        return Zeile(aus, Unbekannt,
                     QStringLiteral("Einstellungsdatei %1 nicht lesbar: keine gewöhnliche Datei")
                         .arg(datei));
    if (gelesen == TProfileFileRead::Missing)
        return Zeile(aus, Unbekannt,
                     QStringLiteral("Einstellungsdatei %1 nicht vorhanden").arg(datei));
    // The folder and the copy in it are deleted when this object goes out of scope. It is declared
    // outside the try block and so outlives the editor that works on the copy.
    QTemporaryDir kopieOrdner;
    const QString kopie = kopieOrdner.filePath(SettingsIniName);
    const auto unlesbar = [&] {
        return Zeile(aus, Unbekannt,
                     QStringLiteral("Einstellungsdatei %1 nicht lesbar").arg(datei));
    };
    if (gelesen != TProfileFileRead::Read || !kopieOrdner.isValid())
        return unlesbar();
    // The copy reads as the settings file itself until loading writes to it,
    // so a large file is not written out for a look; the batch below makes
    // that one reading. One that stands in for a missing file is copied.
    if (FileExists(datei)) {
        SetProfileSeed(kopie, datei);
    } else {
        QFile f(kopie);
        // The flush is checked too: write() may only fill the buffer, and a full disk would show
        // up only here.
        if (!f.open(QIODevice::WriteOnly) || f.write(inhalt) < 0 || !f.flush())
            return unlesbar();
    }

    // The bad values that the window would show in boxes go to the error
    // output; its notes do not.
    const auto melde = [&](const TBefunde& befunde) {
        for (const TMeldung& m : Meldungen(befunde))
            if (m.Fehler)
                fehler << m.Text << '\n';
    };
    try {
        // One reading for the whole check, not one for each key: the file
        // may change meanwhile, and a fresh copy's time stamps cannot tell.
        TProfileBatch einmal;
        TIniEditor ini;
        ini.SetFileLocation(TIniEditor::PathInFileName);
        ini.SetFileName(kopie);
        const QString profil = ini.ReadStr(System, AktProfilKey, QString());
        const QString ziel = ini.ReadStr(System, ZielKey, QString());
        // Without a target there is nothing to compare, so the check ends as UNKNOWN before the
        // plan is loaded.
        if (ziel.isEmpty())
            return Zeile(aus, Unbekannt, QStringLiteral("Keine Zieldatei gewählt"));
        TEintragListe eintraege;
        TAusnahmeListe ausnahmen;
        melde(LadeProfil(eintraege, ini, profil, &ausnahmen));
        const bool jetztGefragt = !zeitpunkt.isValid();
        // Taken once and used for the whole check, so that the switch-now, the plan, the text and
        // the comparison all speak of the same moment even if the minute turns meanwhile.
        const TClockSample jetzt = jetztGefragt ? ClockNow() : SampleOf(zeitpunkt);
        TBefunde befunde;
        const TSofortansage sofort = LadeSofortansage(ini, DateTimeOf(jetzt), befunde);
        melde(befunde);
        // The exceptions and the switch-now are handed over by address; being declared earlier in
        // this block, they outlive the plan.
        const TPlanSicht plan(eintraege, ziel, &ausnahmen, &sofort);

        const QString soll = Soll(plan, jetzt);
        // Both fields get the announcement that is due, so the text describes the plan as if the
        // target already held it. The real content is compared further down.
        const TZielStand stand{soll, soll};
        const TStatusLage lage = StatusLage(plan, stand, jetzt, QString());
        TStatus text = Statustext(plan, lage);
        TTonformat referenz = LadeZielFormat(ini);
        // The format kept in the settings comes first; only when it is unknown is it sought from
        // the target. The plan's announcements are passed as a function, so the list is built only
        // if it is called for.
        if (!referenz.Bekannt())
            referenz = LiesZielFormat(ziel, [&] {
                QStringList a;
                for (int i = 0; i < plan.Anzahl(); ++i)
                    a << plan.Ansage(i);
                return a;
            });
        // MarkiereFormate reports here only by changing the text, so the text before it is kept;
        // any difference afterwards means a mark was set and raises the state to WARNING.
        const QString ohneMarken = text.Text;
        MarkiereFormate(text, plan, lage, referenz, false);
        // Marks of what plays then or next: they warn before callers hear it.
        int stufe = text.Text != ohneMarken ? Warnung : Ok;

        // Below zero means that no change lies ahead, and the figure is then given as "U", the
        // plugins' sign for an undetermined value. A change 90 seconds away gives
        // "naechster_wechsel=90s".
        int sekunden = -1;
        if (lage.Naechster.Minuten >= 0)
            sekunden = int(DateTimeOf(jetzt).secsTo(DateTimeOf(Zeitpunkt(lage.Naechster.Wann))));
        const QString leistung =
            QStringLiteral("naechster_wechsel=%1 eintraege=%2 ausnahmen=%3")
                .arg(sekunden < 0 ? QStringLiteral("U") : QString::number(sekunden) + u's')
                .arg(eintraege.size())
                .arg(ausnahmen.size());

        // A question about another time ends here. The lock, the target file and the calendar tell
        // only about the present, so the state can be no worse than WARNING.
        if (!jetztGefragt) {
            QString zeile = text.Text;
            // The prefix is 7 characters long, its blank included. It gives way to the weekday and
            // time asked for, since the answer is not about now.
            if (zeile.startsWith(QStringLiteral("Jetzt: ")))
                zeile.remove(0, 7);
            return Zeile(aus, stufe,
                         MomentAlsText(MomentAus(jetzt)).section(u' ', 0, 0) + u' ' +
                             zeitpunkt.toString(QStringLiteral("dd.MM.yyyy hh:mm")) +
                             QStringLiteral(": ") + zeile,
                         leistung);
        }

        QStringList befund;
        // Sets the state outright, as CRITICAL is the highest reached here. Warnings go through
        // std::max instead, so that one found later does not lower it: max(2, 1) stays 2.
        const auto kritisch = [&](const QString& t) {
            befund << t;
            stufe = Kritisch;
        };
        // Asked with the real settings file, not the copy. Zero means no running program; the
        // check still goes on, so that a wrong target is told in the same line.
        const qint64 programm = LockOwnerPid(datei);
        if (!programm)
            kritisch(QStringLiteral("Sagotron läuft nicht"));
        TBlockFile lesen;
        if (!FileExists(ziel)) {
            kritisch(QStringLiteral("Zieldatei nicht vorhanden"));
        } else if (!lesen.OpenRead(ziel)) {
            // Opened only to learn whether the target can be read, which tells this case apart
            // from a difference in content.
            kritisch(QStringLiteral("Zieldatei nicht lesbar"));
        } else {
            // Nothing of the plan due: the target may hold anything.
            const bool haelt = soll.isEmpty() || SameContent(soll, ziel);
            if (haelt) {
                befund << QStringLiteral("Zieldatei stimmt mit dem Plan überein");
            } else {
                // The change of this very minute may not be copied yet.
                const TClockSample vorher = SampleOf(DateTimeOf(jetzt).addSecs(-60));
                // With a change at 10:15, a check at 10:15:20 looks back to 10:14:20, finds
                // another announcement due and only warns. At 10:16:05 it looks back to 10:15:05,
                // finds the same one due, and the difference is CRITICAL.
                if (Soll(plan, vorher) != soll) {
                    befund << QStringLiteral("Zieldatei weicht vom Plan ab, der Wechsel dieser "
                                             "Minute steht noch aus");
                    stufe = std::max(stufe, int(Warnung));
                } else {
                    kritisch(QStringLiteral("Zieldatei weicht vom Plan ab"));
                }
            }
            // Done even when the content agrees with the plan, because the announcement copied may
            // itself have the wrong format.
            const TFormatBefund format = PruefeAnsage(ziel, referenz);
            if (format.Falsch())
                kritisch(QStringLiteral("Zieldatei: ") + format.Grund);
            // Holding the announcement due now byte for byte, it sounds as that
            // one, which the line's marks have measured already.
            else if (PruefeKlang(haelt && !soll.isEmpty() ? soll : ziel).Still)
                kritisch(QStringLiteral("Zieldatei ist still"));
        }
        // The calendar's last events still hold, but they grow old.
        if (const QString abo = AboBefund(ini); !abo.isEmpty()) {
            befund << abo;
            stufe = std::max(stufe, int(Warnung));
        }
        // A failed copy is known only to the running program.
        for (const QString& problem : LockNotes(datei, programm))
            if (IstFehlkopie(problem)) {
                // The note is shown as it stands, its prefix included; IstFehlkopie picks out just
                // the failed copies from whatever else is noted.
                befund << problem;
                stufe = std::max(stufe, int(Warnung));
            }
        // Each branch of the target check adds a finding, so befund is not empty here and the
        // first separator is always followed by text.
        return Zeile(aus, stufe,
                     text.Text + QStringLiteral(" · ") + befund.join(QStringLiteral(" · ")),
                     leistung);
    } catch (const Exception& e) {
        // Nothing has been written to aus at this point, since Zeile is called only on returning,
        // so this stays the only status line. Bad values already told on the error output remain
        // there.
        return Zeile(
            aus, Unbekannt,
            QStringLiteral("Einstellungsdatei %1 nicht lesbar: %2").arg(datei, e.Message()));
    }
}
