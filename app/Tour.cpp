/*
 * Shows the help texts on what the program can do and leads a new user through the first setup.
 * Both are sequences of message boxes; the tour also runs the main window's own commands between
 * them, through the TTourFenster it is given. Its order follows the setup: choose the target file,
 * enter periods, save the plan. The tick is paused from before the first box until the function is
 * left.
 */
#include "app/Tour.h"

#include "platform/core/Messages.h"

namespace {

// The texts are narrow literals with umlauts, read here as UTF-8, so the source has to stay in
// that encoding.
void Info(const char* text)
{
    MessageDlg(QString::fromUtf8(text), TMsgDlgType::Information);
}

// Gives the button's code; callers compare it with mrNo only, so any other answer counts as going
// on.
int Frage(const char* text)
{
    return MessageDlg(QString::fromUtf8(text), TMsgDlgType::Confirmation);
}

// What came after the first three boxes, one paragraph per feature.
const char* const WeitereFunktionen[] = {
    "Ausnahmen... (Menü Einträge): An einzelnen Tagen, z. B. an Feiertagen oder im\n"
    "Betriebsurlaub, gilt statt des Wochenplans eine eigene Ansage.\n"
    "Feiertage eintragen... trägt dort die gesetzlichen Feiertage eines Bundeslands\n"
    "als Ausnahmen ein, Kalender importieren... die Termine einer Kalenderdatei (.ics).",
    "Wochenübersicht... (Menü Einträge): Zeigt Woche für Woche, wann welche Ansage\n"
    "in der Zieldatei steht; ein Doppelklick öffnet den Eintrag.",
    "Ansage sofort wechseln... (Menü Datei): Eine Ansage gilt ab sofort, bis zu einem\n"
    "Zeitpunkt oder bis zum nächsten Wechsel des Plans.\n"
    "Sofortansage beenden gibt die Zieldatei an den Plan zurück.",
    "Beim Anmelden starten (Menü Datei): Sagotron startet mit Ihrer Sitzung,\n"
    "damit die Ansagen ohne Ihr Zutun wechseln.",
    "Symbol im Infobereich: Wo die Arbeitsfläche einen Infobereich hat, zeigt ein\n"
    "Symbol den Stand der Ansage; ein Klick holt das Fenster nach vorn.",
    "Formatprüfung und Umwandlung: Sagotron prüft jede gewählte Ansage gegen das\n"
    "Format, das der Anrufbeantworter abspielt, und bietet an, eine abweichende\n"
    "Datei in eine passende Kopie umzuwandeln.",
};

} // namespace

// Three boxes one after another, then a single one that gathers all paragraphs of
// WeitereFunktionen.
void Funktionshilfe()
{
    Info("Wozu Sagotron?\n\nHaben Sie sich nicht schon oft geärgert, daß Sie eine wunderbare "
         "ISDN-Karte\nmit Anrufbeantworter-Software haben, diese aber nur eine Ansage verwaltet?");
    Info("Wäre es nicht schön die Ansage am Wochenende\noder ab 18:00 Uhr wechseln zu können?");
    Info("Sagotron macht genau das!\n\nNach Wochentag und Uhrzeit gesteuert geben Sie die "
         "zugehörigen\nAnsagen vor und erweitern damit Ihren Anrufbeantworter\num eine "
         "wesentliche Funktion.");
    QString weitere = QStringLiteral("Was Sagotron außerdem kann:");
    // The loop takes its length from the array, so a new feature needs just an entry there. The
    // comma between entries matters: without it the compiler joins two paragraphs into one.
    for (const char* f : WeitereFunktionen)
        weitere += QStringLiteral("\n\n") + QString::fromUtf8(f);
    MessageDlg(weitere, TMsgDlgType::Information);
}

void Rundgang(const TTourFenster& Fenster)
{
    // The tick pauses for the tour and comes back on every way out of it,
    // also when a command in it fails.
    Fenster.Pause();
    // Built only after Pause() has returned, so a Pause() that throws is not followed by
    // PauseEnde(). The destructor is implicitly noexcept: an exception leaving PauseEnde() would
    // end the program.
    struct TPauseEnde
    {
        const TTourFenster& f;
        ~TPauseEnde() { f.PauseEnde(); }
    } pauseEnde{Fenster};
    if (Frage("Willkommen zum Sagotron-Bedienungs-Experten!\n\nDieser Experte führt Sie in einem "
              "Rundgang durch die Bedienung von Sagotron.\nWollen Sie damit beginnen?\n\nSie "
              "können den Bedienungs-Experten jederzeit aus dem Hilfe-Menü heraus aufrufen.") ==
        mrNo)
        return;
    Info("Sagotron erlaubt den zeitgesteuerten Wechsel zwischen verschiedenen Ansagetexten.\nDazu "
         "muß Sagotron wissen, welche Datei normal vom Anrufbeantworter abgespielt wird\nund "
         "welche Dateien statt dessen eingesetzt werden sollen.");
    Info("Der erste Schritt dazu besteht in der Wahl der Ansagedatei\ndie durch den "
         "Anrufbeantworter normalerweise abgespielt wird.\n\nDazu wählen Sie in dem folgenden "
         "Dialog diese Datei aus.");
    // No result comes back from the commands, so the tour goes on however the dialog was left.
    Fenster.Einstellungen();
    Info("Im nächsten Schritt geben Sie im Ansageplaner die Tage und Zeiten\nan und die während "
         "dieser Zeiträume zu spielende WAV-Datei.");
    // The end minute belongs to its period, so the next starts one minute later: 480 + 600 + 360
    // minutes make the full 1440 of a day, without gap or overlap.
    Info("Bedenken Sie bitte, daß ein Tag um 00:00 Uhr beginnt!\n\nWenn Sie einen Tag mit zwei "
         "Ansagen (während und außerhalb der Geschäftszeiten)\nabdecken wollen, dann müssen drei "
         "Zeiträume definieren:\nz.B. von 00:00-07:59, von 08:00-17:59 und von 18:00-23:59.");
    // The entry command runs before the question, so at least once: two answers other than No and
    // then a No make three calls.
    do {
        Fenster.Neu();
    } while (Frage("Wollen Sie noch mehr Zeiträume definieren?") != mrNo);
    Info("Speichern Sie jetzt Ihren Zeitplan unter einem eigenen Namen ab.");
    Fenster.SpeichernUnter();
    Info("Glückwunsch! Sie sind fertig.\n\nSie sehen wie einfach und flexibel Sagotron Ihren "
         "ISDN-Anrufbeantworter\nzu einem noch besseren Werkzeug aufwertet.");
}
