#pragma once
// A calendar that is followed rather than imported once: where it comes
// from, which of its events become exceptions, how a read replaces the
// exceptions of the one before, and what is told while it cannot be read.
//
// In section "System", only while there is a subscription: Abo (the file or
// address, quoted), AboAnsage (the announcement of its events, quoted),
// AboFrei=1 when events marked free are taken too; after a failed read
// AboFehlerSeit ("TT.MM.JJJJ hh:mm", the first failure in a row), AboFehler
// (why, quoted) and AboGemeldet ("TT.MM.JJJJ", the day it was last told).
// The user's choices for single events, by their UID (quoted): AboEigene
// (count n), AboEigeneUid<i> and AboEigeneAnsage<i>, an announcement of
// its own for every occurrence; AboWeg (count n), AboWegUid<i> and
// AboWegTag<i> ("TT.MM.JJJJ"), an occurrence left out. The exceptions it
// made carry AAbo<i>=1 and AUid<i> (AusnahmeStore.h).
//
// An address may hold a secret (a token of the web calendar): it is kept in
// the settings file only, and every text shown names its host alone.
#include "schedule/Ausnahme.h"
#include "schedule/Kalender.h"
#include "schedule/Statustext.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QString>
#include <QUrl>
#include <vector>

class TIniEditor;

// What the user typed as the calendar's source, understood.
struct TAboQuelle
{
    enum TArt
    {
        Keine, // empty or not understood (Fehler says why)
        Datei,
        Adresse
    };
    TArt Art = Keine;
    QString Pfad; // Datei: the local file
    // Adresse: what is fetched. webcal:// is fetched as https:// (that is
    // what calendar programs do); never as plain http, which would show the
    // token to everyone on the way.
    QUrl Url;
    // What may be shown of it: the file's name, or the address's host.
    QString Ort;
    QString Fehler;
};
// A path (absolute, or file://), or an http://, https:// or webcal://
// address with a host.
TAboQuelle AboQuelle(const QString& Eingabe);
// The address as the address field shows it once saved: scheme and host,
// the rest masked; a file as it is.
QString AboMaskiert(const QString& Eingabe);

struct TAbo
{
    QString Quelle; // as the user gave it: a secret when it is an address
    QString Ansage; // of every event taken
    bool Frei = false;
    // Choices for single events: by UID an announcement of its own, and
    // occurrences left out ("UID|TT.MM.JJJJ", see AboWegSchluessel).
    QHash<QString, QString> Eigene;
    QSet<QString> Weg;

    bool Aktiv() const { return !Quelle.isEmpty(); }
    bool operator==(const TAbo&) const = default;
};

// The exceptions one read of the calendar gives: its events (cancelled
// ones the reader left out already), those marked free only with Frei,
// those the user left out not, each with its own announcement or else the
// subscription's, and marked as its own with its UID. An event given twice
// is taken once; one that is over by Heute is not taken.
TAusnahmeListe AboAusnahmen(const std::vector<TKalenderTermin>& Termine, const TAbo& Abo,
                            const QDate& Heute);

struct TAboErsetzung
{
    TAusnahmeListe Liste;
    bool Geaendert = false;
    QString Fehler; // not empty: the list would not hold them; Liste is unchanged then
};
// Liste with the exceptions of the last read replaced by Neu. Hand-made
// exceptions and holidays keep their order and place; the new ones go
// where the first old one was (at the end when there was none), so that
// where they overlap hand-made ones the order decides as before. An event
// the list holds as hand-made already (turned into one, or imported) is
// not added again.
TAboErsetzung AboErsetzen(const TAusnahmeListe& Liste, const TAusnahmeListe& Neu);
// Which occurrence of an event a choice to leave it out means.
QString AboWegSchluessel(const TAusnahme& a);
// The user deleted a from the list: an occurrence of the subscription is
// left out from now on. False for any other exception.
bool AboGeloescht(TAbo& Abo, const TAusnahme& a);
// The user edited vorher into nachher, which stands in Liste. A new
// announcement of the subscription's event is kept for it (and given to
// its other occurrences in Liste); other changes make it hand-made, and
// the calendar's occurrence is left out so it does not come back beside
// it.
void AboBearbeitet(TAbo& Abo, const TAusnahme& vorher, TAusnahme& nachher, TAusnahmeListe& Liste);
// a becomes hand-made: no read of the calendar replaces it any more.
void AboAlsEigene(TAusnahme& a);
// The subscription's exceptions become hand-made ones; how many did.
int AboAusnahmenUebernehmen(TAusnahmeListe& Liste);
// Removes the subscription's exceptions; how many went.
int AboAusnahmenEntfernen(TAusnahmeListe& Liste);
int AboAusnahmenAnzahl(const TAusnahmeListe& Liste);

// Whether the calendar could be read, and since when not.
struct TAboStand
{
    QDateTime FehlerSeit; // invalid: the last read was good (or none failed)
    QString Fehler;       // why the reads fail; never the address
    QDate GemeldetAm;     // the day the failure was last told

    bool Fehlerhaft() const { return FehlerSeit.isValid(); }
    // A good read ends the failure.
    void Gelesen() { *this = TAboStand(); }
    // A read failed at jetzt: the first failure in a row keeps its moment,
    // the reason is the latest. True when it is to be told now, which is
    // once a day (and again when the clock went back a day).
    bool Fehlgeschlagen(const QString& Grund, const QDateTime& jetzt);
    bool operator==(const TAboStand&) const = default;
};
// "Kalender (host) seit TT.MM.JJJJ hh:mm nicht lesbar: reason"; empty while
// it can be read.
QString AboFehlerText(const TAboStand& Stand, const QString& Ort);
// Puts that text in front of the status line; the tooltip gets it too.
void MarkiereAbo(TStatus& Status, const TAboStand& Stand, const QString& Ort);

TAbo LadeAbo(const TIniEditor& Ini);
// Writes the subscription; an inactive one removes every key of it (and of
// its failure).
void SpeichereAbo(const TAbo& Abo, TIniEditor& Ini);
TAboStand LadeAboStand(const TIniEditor& Ini);
// Writes only what differs from the file.
void SpeichereAboStand(const TAboStand& Stand, TIniEditor& Ini);

// For a check from outside: why the subscribed calendar of the settings
// could not be read, with since when; empty when there is none or it was
// read.
QString AboBefund(const TIniEditor& Ini);
