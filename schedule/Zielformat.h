#pragma once
// The format the answering machine plays (the reference), and the check of
// an announcement against it. The reference is the format of the file the
// machine played before the program first wrote the target: <Ziel>.Original,
// else the target itself while it holds none of the plan's announcements.
// Once read it is kept in section System, key ZielFormat, so it outlives the
// original being moved away.
#include "platform/core/Tonformat.h"

#include <QString>
#include <QStringList>
#include <functional>

class TIniEditor;

inline const QString ZielFormatKey = QStringLiteral("ZielFormat");

// Reads the reference from the target's files; unknown when there is none.
// Ansagen are the plan's announcement files: a target holding the bytes of
// one of them was written by the program and says nothing about the machine.
// They are listed only when the target is a sound.
TTonformat LiesZielFormat(const QString& Ziel, const std::function<QStringList()>& Ansagen);

// The stored reference; unknown without a readable key, or with one that no
// answering machine can mean (TTonformat::Einwand), as from a damaged file.
TTonformat LadeZielFormat(const TIniEditor& Ini);
// Stores it; an unknown format removes the key.
void SpeichereZielFormat(TIniEditor& Ini, const TTonformat& Format);

// What an announcement is, measured against the reference. The one judge
// of formats: the dialogs, the status line, the week view and the notices
// all ask it.
struct TFormatBefund
{
    enum TArt
    {
        Ungeprueft, // no reference, or no such file: nothing to say
        Passt,
        Abweichend, // readable, in another format
        Unlesbar    // not readable as sound
    };
    TArt Art = Ungeprueft;
    bool Fehlt = true; // no path, or no such file
    TTonformat Format; // the announcement's, when readable
    // libsndfile's reason when the file is not readable as sound (also
    // without a reference).
    QString Fehler;
    // Abweichend and Unlesbar: why, in German ("Die Ansage hat ...; der
    // Anrufbeantworter spielt ..." or "Die Datei ist nicht als Ton lesbar:
    // ...").
    QString Grund;
    // What the file is, for an announcement field's tooltip: "Format: ...",
    // with the reference when it differs, or why it is no sound; empty for
    // a missing file.
    QString Beschreibung;
    bool Falsch() const { return Art == Abweichend || Art == Unlesbar; }
};

// Reads the file's header (each file once while it stays unchanged on disk).
// Without a reference the file is still described, but nothing is judged.
TFormatBefund PruefeAnsage(const QString& Ansage, const TTonformat& Referenz);

// For notices: true when the announcement would not play on the answering
// machine (another format, or no sound at all); *Grund says why. Without a
// reference nothing is read.
bool FormatWeichtAb(const QString& Ansage, const TTonformat& Referenz, QString* Grund = nullptr);
