#pragma once
// The "..." button of the target and announcement fields: choose a file,
// starting in the folder of the field's path or else of the file chosen
// last. And the "Anhören" button of the dialogs that choose an announcement.
#include "platform/core/Text.h"
#include "platform/core/Tonformat.h"
#include "schedule/Original.h"

#include <QObject>
#include <QString>

class QAction;
class QLineEdit;
class QPushButton;
class QWidget;
class TMediaPlayer;
struct TAngleichung;

// Longest paths that read back from the settings file as written: an
// announcement is stored between double quotes, and the target's own
// announcement is proposed as the target's original.
constexpr int MaxAnsageLaenge = MaxTextLength - 2;
constexpr int MaxZielLaenge = MaxAnsageLaenge - int(OriginalEndung.size());
// True when text has at most n characters (code points).
bool PasstIn(const QString& text, int n);

extern const QString WavFilter;

// "Der Pfad <wessen> ist zu lang (<n> Zeichen, höchstens <MaxLaenge>)",
// counted in characters, without the closing mark.
QString ZuLang(const QString& wessen, const QString& pfad, int MaxLaenge);

// Runs the file-open dialog. A chosen path goes into Feld and LetzteDatei.
// Paths the settings file cannot hold (longer than MaxLaenge or holding a
// line break) are refused with a message. True when a file was taken.
bool WaehleDatei(QWidget* parent, const QString& Titel, QString& Feld, QString& LetzteDatei,
                 int MaxLaenge);

// The target file as the main window has it, for the recordings of the
// announcement fields, which are saved beside it.
void SetzeZielDatei(const QString& Ziel);
const QString& ZielDatei();

// The announcement field of a dialog with its "..." and "&Anhören" buttons
// and the preview player, as the entry, exception, switch-now, holiday and
// calendar dialogs have it; their own handlers call it.
class TAnsageWahl : public QObject
{
public:
    // Creates the player as a child of Dialog. LetzteDatei is the caller's
    // last chosen file, updated when a file is chosen here.
    TAnsageWahl(QWidget* Dialog, QLineEdit* Feld, QPushButton* Knopf, QString& LetzteDatei);

    TMediaPlayer* Player() const { return m_player; }

    // "...": a chosen WAV file (at most MaxAnsageLaenge) goes into the field.
    void Waehlen();
    // Stops the preview when it plays; otherwise plays the field's file (when
    // it exists) and waits for the end while the dialog keeps working, so a
    // second click stops it. The button reads "Stop" meanwhile and "&Anhören"
    // afterwards, also when the player raised an error (which goes on to the
    // caller).
    void Anhoeren();
    // "Wie am &Telefon anhören", in the context menu of "&Anhören" (Shift+F10
    // or the menu key): plays the field's file as the answering machine
    // will, converted in memory into Referenz (with Angleichung's loudness)
    // when it is in another format; a file in it, or an unknown reference,
    // plays as it is. Stops a preview that plays, as "&Anhören" does.
    QAction* Telefon() const { return m_telefon; }
    void AmTelefonAnhoeren(const TTonformat& Referenz, const TAngleichung& Angleichung);
    // The preview has ended or was stopped: frees the audio device.
    void Fertig();
    // "Auf&nehmen...": records a new announcement (TAufnahmeForm) beside
    // ZielDatei(), saved in Referenz, and puts it into the field; a
    // cancelled recording changes nothing. Stops a preview that plays.
    void Aufnehmen(const TTonformat& Referenz);

private:
    QWidget* m_dialog;
    QLineEdit* m_feld;
    QPushButton* m_knopf;
    QString& m_letzteDatei;
    TMediaPlayer* m_player;
    QAction* m_telefon;

    // Plays the field's file, or Inhalt (that file converted) when given.
    void Spiele(const QByteArray& Inhalt);
};
