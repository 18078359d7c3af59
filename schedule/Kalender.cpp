#include "schedule/Kalender.h"

#include "platform/core/Text.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QStringDecoder>
#include <QStringList>
#include <QTimeZone>
#include <algorithm>
#include <cstring>
#include <libical/ical.h>
#include <limits>

namespace {

// The longest content line (folds undone).
constexpr qsizetype MaxZeilenLaenge = qsizetype(1) << 20;
// Lines read, and occurrences looked at, per block.
constexpr int ZeilenJeBlock = 4000;
constexpr qint64 SchritteJeBlock = 20000;
// A window of a rule repeating within the day: so many of its steps. libical
// looks through them one by one inside a single call when few match.
constexpr qint64 FensterSchritte = 3600;

struct TZeile
{
    QString Text; // unfolded
    int Nummer;   // where it starts in the file, from 1
};
// A line as read, in the file's text or in the buffer of folded lines.
struct TSicht
{
    QByteArrayView Text; // UTF-8
    int Nummer = 0;
};

QString Zeilenfehler(const TZeile& z, const QString& was)
{
    QString zeile = z.Text.trimmed();
    if (zeile.size() > 60)
        zeile = zeile.left(57) + QStringLiteral("...");
    return QStringLiteral("Die Kalenderdatei ist fehlerhaft: %1 in Zeile %2:\n%3")
        .arg(was)
        .arg(z.Nummer)
        .arg(zeile);
}

// UTF-8 (or UTF-16 after its byte order mark, made UTF-8); NUL bytes go,
// as no value can hold them.
QByteArray AlsUtf8(QByteArray b)
{
    if (b.startsWith("\xFF\xFE") || b.startsWith("\xFE\xFF")) {
        QStringDecoder dec(b.startsWith("\xFF\xFE") ? QStringConverter::Utf16LE
                                                    : QStringConverter::Utf16BE);
        b = QString(dec.decode(QByteArrayView(b).sliced(2))).toUtf8();
    } else if (b.startsWith("\xEF\xBB\xBF")) {
        b.remove(0, 3);
    }
    b.removeIf([](char c) { return c == 0; });
    return b;
}

bool Namenszeichen(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
}

// The form of a content line, NAME *(";" PARAM "=" VALUE *("," VALUE)) ":":
// where its name ends and its colon is; Doppelpunkt -1 when it has not that
// form.
struct TForm
{
    qsizetype Name = 0;
    qsizetype Doppelpunkt = -1;
};
TForm Form(QByteArrayView z)
{
    const qsizetype n = z.size();
    qsizetype i = 0;
    while (i < n && Namenszeichen(z[i]))
        ++i;
    TForm f{i, -1};
    if (i == 0)
        return f;
    while (i < n && z[i] == ';') {
        const qsizetype param = ++i;
        while (i < n && Namenszeichen(z[i]))
            ++i;
        if (i == param || i >= n || z[i] != '=')
            return f;
        do {
            ++i; // past '=' or ','
            if (i < n && z[i] == '"') {
                while (++i < n && z[i] != '"') {
                }
                if (i++ >= n)
                    return f;
            } else {
                while (i < n && z[i] != '"' && z[i] != ';' && z[i] != ':' && z[i] != ',')
                    ++i;
            }
        } while (i < n && z[i] == ',');
    }
    if (i < n && z[i] == ':')
        f.Doppelpunkt = i;
    return f;
}

// Deleter for the unique_ptr in LiesKalender: it frees the parsed tree on every return, early ones
// included.
struct TKomponente
{
    void operator()(icalcomponent* c) const { icalcomponent_free(c); }
};

// Seconds of a wall-clock time counted as if it were UTC.
qint64 Wand(const icaltimetype& t)
{
    const qint64 tage = QDate(t.year, t.month, t.day).toJulianDay() - 2440588;
    return tage * 86400 + (t.is_date ? 0 : t.hour * 3600 + t.minute * 60 + t.second);
}

// Muster with the wall-clock time s.
icaltimetype AusWand(qint64 s, const icaltimetype& muster)
{
    icaltimetype t = muster;
    const qint64 tage = s >= 0 ? s / 86400 : -((-s + 86399) / 86400);
    const qint64 rest = s - tage * 86400;
    const QDate d = QDate::fromJulianDay(tage + 2440588);
    t.year = d.year();
    t.month = d.month();
    t.day = d.day();
    if (!t.is_date) {
        t.hour = int(rest / 3600);
        t.minute = int(rest / 60 % 60);
        t.second = int(rest % 60);
    }
    return t;
}

// An event's moment as date and time of the local wall clock.
struct TOrtszeit
{
    QDate Tag;
    QTime Zeit; // null for a date
};

// The moment of a time in its zone. A time inside the hour skipped when
// clocks go forward has the offset from before the gap, so it lands behind
// the gap (RFC 5545, 3.3.5).
qint64 Moment(const icaltimetype& t)
{
    const icaltimezone* zone = t.zone ? t.zone : icaltimezone_get_utc_timezone();
    const qint64 m = qint64(icaltime_as_timet_with_zone(t, zone));
    if (icaltime_is_utc(t))
        return m;
    const icaltimetype zurueck = icaltime_from_timet_with_zone(time_t(m), 0, zone);
    if (Wand(zurueck) == Wand(t))
        return m;
    const qint64 vorher = m - 43200;
    const qint64 versatz = Wand(icaltime_from_timet_with_zone(time_t(vorher), 0, zone)) - vorher;
    return Wand(t) - versatz;
}

// The local clock's zone as Qt reads the zone files, while a reader works
// (one interface thread): converting through it spares the C library, which
// looks at /etc/localtime again on every call. Invalid where it does not
// agree with the local clock; the local clock is asked then.
QTimeZone s_zone;

QTimeZone Ortszone()
{
    const QTimeZone z = QTimeZone::systemTimeZone();
    if (!z.isValid())
        return QTimeZone();
    const qint64 jetzt = QDateTime::currentSecsSinceEpoch();
    for (int q = 0; q < 4; ++q) {
        const qint64 t = jetzt + q * 91 * 86400;
        if (QDateTime::fromSecsSinceEpoch(t).offsetFromUtc() !=
            z.offsetFromUtc(QDateTime::fromSecsSinceEpoch(t, Qt::UTC)))
            return QTimeZone();
    }
    return z;
}

QDateTime AusMoment(qint64 m)
{
    return s_zone.isValid() ? QDateTime::fromSecsSinceEpoch(m, s_zone)
                            : QDateTime::fromSecsSinceEpoch(m);
}

TOrtszeit Ortszeit(const QDateTime& lokal)
{
    return {lokal.date(), QTime(lokal.time().hour(), lokal.time().minute())};
}

// The offset of s_zone over the moments from Ab to Bis (excluded), between
// two of its changes: Qt looks through the zone's rules for every QDateTime
// it makes, which for thousands of events costs more than the rest of
// their conversion.
struct TVersatz
{
    qint64 Ab = 0;
    qint64 Bis = 0;
    int Sekunden = 0;
};
TVersatz s_versatz;

TVersatz Versatz(qint64 m)
{
    const QDateTime utc = QDateTime::fromSecsSinceEpoch(m, Qt::UTC);
    TVersatz v{m, m + 1, s_zone.offsetFromUtc(utc)};
    if (!s_zone.hasTransitions())
        return v;
    const QTimeZone::OffsetData vor = s_zone.previousTransition(utc.addSecs(1));
    const QTimeZone::OffsetData nach = s_zone.nextTransition(utc);
    // No change before (or after) m: the offset holds from the beginning
    // (or to the end). Only a stretch the zone agrees with at both ends.
    const qint64 ab =
        vor.atUtc.isValid() ? vor.atUtc.toSecsSinceEpoch() : std::numeric_limits<qint64>::min();
    const qint64 bis =
        nach.atUtc.isValid() ? nach.atUtc.toSecsSinceEpoch() : std::numeric_limits<qint64>::max();
    auto gleich = [&](qint64 s) {
        return s_zone.offsetFromUtc(QDateTime::fromSecsSinceEpoch(s, Qt::UTC)) == v.Sekunden;
    };
    if (ab > m || bis <= m || (vor.atUtc.isValid() && !gleich(ab)) ||
        (nach.atUtc.isValid() && !gleich(bis - 1)))
        return v;
    v.Ab = ab;
    v.Bis = bis;
    return v;
}

// The moment m on the local wall clock.
TOrtszeit AmOrt(qint64 m)
{
    if (!s_zone.isValid())
        return Ortszeit(QDateTime::fromSecsSinceEpoch(m));
    if (m < s_versatz.Ab || m >= s_versatz.Bis)
        s_versatz = Versatz(m);
    const qint64 w = m + s_versatz.Sekunden;
    const qint64 tage = w >= 0 ? w / 86400 : -((-w + 86399) / 86400);
    const qint64 rest = w - tage * 86400;
    return {QDate::fromJulianDay(tage + 2440588), QTime(int(rest / 3600), int(rest / 60 % 60))};
}

// The reader whose work begins now keeps its zone; the offset found for
// another stays out.
void Arbeite(const QTimeZone& zone)
{
    s_zone = zone;
    s_versatz = TVersatz();
}

// A time (not a date) on the local wall clock: UTC and zoned times
// converted; floating ones as they are, moved behind the gap when the local
// clock skips them.
TOrtszeit Lokal(const icaltimetype& t)
{
    if (icaltime_is_utc(t) || t.zone)
        return AmOrt(Moment(t));
    const QDate tag(t.year, t.month, t.day);
    const QTime zeit(t.hour, t.minute);
    QDateTime lokal = s_zone.isValid() ? QDateTime(tag, zeit, s_zone) : QDateTime(tag, zeit);
    const qint64 m = lokal.toSecsSinceEpoch();
    if (AusMoment(m).time() != zeit) {
        const qint64 vorher = m - 43200;
        lokal = AusMoment(Wand(t) - t.second - AusMoment(vorher).offsetFromUtc());
    }
    return Ortszeit(lokal);
}

TOrtszeit Ortszeit(const icaltimetype& t)
{
    TOrtszeit o;
    if (icaltime_is_null_time(t) || !icaltime_is_valid_time(t))
        return o;
    if (t.is_date) {
        o.Tag = QDate(t.year, t.month, t.day);
        return o;
    }
    return Lokal(t);
}

// Occurrences taken out (EXDATE) or moved (RECURRENCE-ID): a date takes
// every occurrence of the day, a time the one at that minute.
struct TAusser
{
    QSet<qint64> Tage;
    QSet<qint64> Zeiten;
    static qint64 Minute(const TOrtszeit& o)
    {
        return o.Tag.toJulianDay() * 1440 +
               (o.Zeit.isValid() ? o.Zeit.msecsSinceStartOfDay() / 60000 : 0);
    }
    void Neu(const TOrtszeit& o)
    {
        if (o.Tag.isValid())
            o.Zeit.isNull() ? void(Tage.insert(o.Tag.toJulianDay()))
                            : void(Zeiten.insert(Minute(o)));
    }
    bool Trifft(const TOrtszeit& o) const
    {
        return Tage.contains(o.Tag.toJulianDay()) || Zeiten.contains(Minute(o));
    }
};

// Seconds from start to end: exact for zoned and UTC times, by the wall
// clock for dates and floating times.
qint64 Sekunden(const icaltimetype& t)
{
    return !t.is_date && (icaltime_is_utc(t) || t.zone) ? Moment(t) : Wand(t);
}

// From start to end (the end itself excluded) as an exception's days and
// times; false when nothing is left of it.
bool Zeitraum(const TOrtszeit& von, const TOrtszeit& bis, TAusnahme& a)
{
    if (!von.Tag.isValid())
        return false;
    a.Von = von.Tag;
    // A start at midnight is stored as no time, that is, from the beginning of the day.
    a.VonZeit = von.Zeit.isValid() && von.Zeit != QTime(0, 0) ? von.Zeit : QTime();
    if (!bis.Tag.isValid()) {
        // An all-day event without an end is that day; a moment is nothing.
        a.Bis = von.Tag;
        return !von.Zeit.isValid();
    }
    // The end is exclusive, so an end at midnight or a bare date means the day before, whole.
    // Dates 24 to 27 December give 24 to 26; 20:00 to 00:00 gives one day with VonZeit 20:00 and
    // no BisZeit.
    if (!bis.Zeit.isValid() || bis.Zeit == QTime(0, 0)) {
        a.Bis = bis.Tag.addDays(-1);
        a.BisZeit = QTime();
    } else {
        a.Bis = bis.Tag;
        a.BisZeit = bis.Zeit;
    }
    if (a.Bis < a.Von)
        return false;
    return !(a.Von == a.Bis && a.VonZeit.isValid() && a.BisZeit.isValid() &&
             a.BisZeit <= a.VonZeit);
}

bool OhneBy(const icalrecurrencetype& r)
{
    for (const short* by : {r.by_second, r.by_minute, r.by_hour, r.by_day, r.by_month_day,
                            r.by_year_day, r.by_week_no, r.by_month, r.by_set_pos})
        if (by[0] != ICAL_RECURRENCE_ARRAY_MAX)
            return false;
    return true;
}

// A rule that says nothing but "every year".
bool NurJaehrlich(const icalrecurrencetype& r)
{
    return r.freq == ICAL_YEARLY_RECURRENCE && r.interval <= 1 && r.count == 0 &&
           icaltime_is_null_time(r.until) && OhneBy(r);
}

// Seconds of one step of a rule repeating within the day; 0 for others.
qint64 Schritt(const icalrecurrencetype& r)
{
    const qint64 n = qMax<qint64>(1, r.interval);
    switch (r.freq) {
    case ICAL_SECONDLY_RECURRENCE:
        return n;
    case ICAL_MINUTELY_RECURRENCE:
        return 60 * n;
    case ICAL_HOURLY_RECURRENCE:
        return 3600 * n;
    default:
        return 0;
    }
}

// Marked free: TRANSP:TRANSPARENT, or the busy status FREE of one widely
// used mail program.
bool Frei(icalproperty* p)
{
    if (icalproperty_isa(p) == ICAL_TRANSP_PROPERTY)
        return icalproperty_get_transp(p) == ICAL_TRANSP_TRANSPARENT ||
               icalproperty_get_transp(p) == ICAL_TRANSP_TRANSPARENTNOCONFLICT;
    const char* name = icalproperty_get_x_name(p);
    const char* wert = icalproperty_get_x(p);
    return name && wert && qstricmp(name, "X-MICROSOFT-CDO-BUSYSTATUS") == 0 &&
           QByteArray(wert).trimmed().compare("FREE", Qt::CaseInsensitive) == 0;
}

struct TEreignis
{
    icalcomponent* E = nullptr;
    int Zeile = 0;
    icaltimetype Start{};
    icaltimetype Ende{};
    TOrtszeit Von, Bis; // start and end on the local clock
    TAusnahme Vorlage;
    bool Frei = false;
    QString Uid;
    bool Verschiebung = false; // RECURRENCE-ID: stands for one occurrence
    // Found in the one pass over its properties.
    icalproperty* Regel = nullptr; // the first RRULE
    bool Rdate = false;
    bool Exdate = false;
};

// A rule's occurrences in the chosen years, looked for window by window.
struct TLauf
{
    icalrecurrencetype Regel{};
    icaltimetype Start{};
    qint64 Schritt = 0; // within the day: seconds of a step
    qint64 Ab = 0;      // wall clock: where the next window begins
    qint64 Bis = 0;     // wall clock: the last moment looked at
    int Jahr = 0;       // the next year's window (daily and longer)
    qint64 Uebrig = -1; // occurrences left of a COUNT counted here
    icalrecur_iterator* It = nullptr;
    bool Fertig = false;
    ~TLauf()
    {
        if (It)
            icalrecur_iterator_free(It);
    }
};

} // namespace

struct TKalenderLeser::TDaten
{
    QByteArray Inhalt; // UTF-8 once decoded
    QTimeZone Zone;
    qsizetype Pos = 0;
    int Nummer = 0; // physical lines passed
    bool Dekodiert = false;
    qsizetype Groesse = 0;
    bool Gelesen = false;
    QString Fehler;
    icalparser* Parser = nullptr;
    std::vector<std::unique_ptr<icalcomponent, TKomponente>> Kalender;
    // checking
    TZeile Erste{QString(), 0};
    TZeile Letzte{QString(), 0}; // made at the end
    QByteArrayView LetzteSicht;
    int LetzteNummer = 0;
    QByteArray Gefaltet; // the current line when it had folds
    QByteArray LetzteGefaltet;
    QByteArray Puffer;
    bool Begonnen = false;
    // The components open, by name in capitals (as QString::toUpper makes
    // them, in UTF-8).
    std::vector<QByteArray> Offen;
    int ZonenTeile = 0;
    // Per event the line of its BEGIN, and where its start is in Inhalt
    // (Laenge -1: a folded line, kept in Gefaltete).
    struct TOrt
    {
        qsizetype Ab = 0;
        qsizetype Laenge = 0;
        int Nummer = 0;
    };
    std::vector<int> Beginne;
    std::vector<TOrt> Starts;
    QHash<int, QString> Gefaltete;
    TOrt Ort(const TSicht& z)
    {
        if (z.Text.data() == Gefaltet.constData()) {
            Gefaltete.insert(z.Nummer, QString::fromUtf8(z.Text));
            return {0, -1, z.Nummer};
        }
        return {z.Text.data() - Inhalt.constData(), z.Text.size(), z.Nummer};
    }
    TZeile Zeile(const TOrt& o) const
    {
        return {o.Laenge < 0 ? Gefaltete.value(o.Nummer)
                             : QString::fromUtf8(QByteArrayView(Inhalt).sliced(o.Ab, o.Laenge)),
                o.Nummer};
    }
    // events
    std::vector<TEreignis> Ereignisse;
    QHash<QString, TAusser> Verschoben; // UID: occurrences moved or cancelled
    // expansion
    int VonJahr = 0;
    int BisJahr = 0;
    size_t Nr = 0;
    qint64 Schritte = 0;
    std::unique_ptr<TLauf> Lauf;
    TAusser Ausser;
    QSet<qint64> Genommen;
    qint64 Dauer = 0;
    bool Erweitert = false;
    std::vector<TKalenderTermin> Neu;
    std::vector<TKalenderTermin> Termine;

    ~TDaten()
    {
        if (Parser)
            icalparser_free(Parser);
    }

    bool NaechsteZeile(TSicht& z);
    bool Pruefe(const TSicht& z);
    bool Vorbereiten();
    bool Fehlschlag(const QString& text)
    {
        Fehler = text;
        Termine.clear();
        Neu.clear();
        return false;
    }
    // Expansion of event Nr; false when it is done with.
    bool Schritt(qint64& budget);
    void Nimm(const TEreignis& ev, const icaltimetype& t);
    bool Zuviel(const TEreignis& ev);
};

// The next content line with its folds undone; blank lines are skipped.
bool TKalenderLeser::TDaten::NaechsteZeile(TSicht& z)
{
    const QByteArray& t = Inhalt;
    auto physisch = [&](QByteArrayView& l) {
        if (Pos >= t.size())
            return false;
        const char* c = t.constData();
        const char* n =
            static_cast<const char*>(std::memchr(c + Pos, '\n', size_t(t.size() - Pos)));
        const qsizetype bisN = n ? n - c : t.size();
        const char* r = static_cast<const char*>(std::memchr(c + Pos, '\r', size_t(bisN - Pos)));
        const qsizetype e = r ? r - c : bisN;
        l = QByteArrayView(t).sliced(Pos, e - Pos);
        Pos = e + (e + 1 < t.size() && c[e] == '\r' && c[e + 1] == '\n' ? 2 : 1);
        ++Nummer;
        return true;
    };
    QByteArrayView l;
    for (;;) {
        if (!physisch(l))
            return false;
        if (!l.trimmed().isEmpty())
            break;
    }
    z = {l, Nummer};
    // Continuations: lines beginning with a blank.
    if (Pos < t.size() && (t[Pos] == ' ' || t[Pos] == '\t')) {
        Gefaltet = l.toByteArray();
        while (Pos < t.size() && (t[Pos] == ' ' || t[Pos] == '\t')) {
            physisch(l);
            Gefaltet += l.sliced(1);
            if (Gefaltet.size() > MaxZeilenLaenge)
                break;
        }
        z.Text = Gefaltet;
    }
    return true;
}

// The form of every line, the nesting of the components, the size of time
// zones; per event the lines of its BEGIN and of its start.
bool TKalenderLeser::TDaten::Pruefe(const TSicht& z)
{
    if (!Begonnen) {
        Begonnen = true;
        Erste = {QString::fromUtf8(z.Text), z.Nummer};
        if (z.Text.trimmed().compare("BEGIN:VCALENDAR", Qt::CaseInsensitive) != 0)
            return Fehlschlag(Zeilenfehler(Erste, QStringLiteral("BEGIN:VCALENDAR erwartet")));
    }
    LetzteNummer = z.Nummer;
    if (z.Text.data() == Gefaltet.constData()) {
        LetzteGefaltet = Gefaltet;
        LetzteSicht = LetzteGefaltet;
    } else {
        LetzteSicht = z.Text;
    }
    auto zeile = [&] { return TZeile{QString::fromUtf8(z.Text), z.Nummer}; };
    if (z.Text.size() > MaxZeilenLaenge)
        return Fehlschlag(Zeilenfehler(
            zeile(), QStringLiteral("Zeile länger als %1 MiB").arg(MaxZeilenLaenge >> 20)));
    const TForm f = Form(z.Text);
    if (f.Doppelpunkt < 0)
        return Fehlschlag(Zeilenfehler(zeile(), QStringLiteral("unlesbare Zeile")));
    const QByteArrayView name = z.Text.first(f.Name);
    // Component names are ASCII: those go without a detour through UTF-16.
    auto wertVon = [&] {
        const QByteArrayView w = z.Text.sliced(f.Doppelpunkt + 1).trimmed();
        if (std::all_of(w.begin(), w.end(), [](char c) { return uchar(c) < 0x80; }))
            return w.toByteArray().toUpper();
        return QString::fromUtf8(w).toUpper().toUtf8();
    };
    auto innen = [&](QByteArrayView was) { return !Offen.empty() && Offen.back() == was; };
    if (name.compare("BEGIN", Qt::CaseInsensitive) == 0) {
        QByteArray wert = wertVon();
        if ((wert == "STANDARD" || wert == "DAYLIGHT") && innen("VTIMEZONE") &&
            ++ZonenTeile > MaxZonenTeile)
            return Fehlschlag(Zeilenfehler(
                zeile(), QStringLiteral("Zeitzone mit mehr als %1 Teilen").arg(MaxZonenTeile)));
        if (wert == "VTIMEZONE")
            ZonenTeile = 0;
        if (wert == "VEVENT") {
            Beginne.push_back(z.Nummer);
            Starts.push_back(Ort(z));
        }
        Offen.push_back(std::move(wert));
    } else if (name.compare("END", Qt::CaseInsensitive) == 0) {
        if (!innen(wertVon()))
            return Fehlschlag(Zeilenfehler(zeile(), QStringLiteral("END ohne passendes BEGIN")));
        Offen.pop_back();
    } else if (name.compare("DTSTART", Qt::CaseInsensitive) == 0 && innen("VEVENT")) {
        Starts.back() = Ort(z);
    }
    return true;
}

bool TKalenderLeser::TDaten::Vorbereiten()
{
    Letzte = {QString::fromUtf8(LetzteSicht), LetzteNummer};
    if (!Begonnen)
        return Fehlschlag(QStringLiteral("Die Datei ist leer und kein Kalender."));
    if (!Offen.empty())
        return Fehlschlag(Zeilenfehler(Letzte, QStringLiteral("END:") +
                                                   QString::fromUtf8(Offen.back()) +
                                                   QStringLiteral(" fehlt")));
    if (Kalender.empty())
        return Fehlschlag(Zeilenfehler(Erste, QStringLiteral("kein Kalender")));
    size_t nr = 0;
    for (const auto& k : Kalender) {
        if (icalcomponent_isa(k.get()) != ICAL_VCALENDAR_COMPONENT)
            return Fehlschlag(Zeilenfehler(Erste, QStringLiteral("kein Kalender")));
        for (icalcomponent* e = icalcomponent_get_first_component(k.get(), ICAL_VEVENT_COMPONENT);
             e; e = icalcomponent_get_next_component(k.get(), ICAL_VEVENT_COMPONENT), ++nr) {
            TEreignis ev;
            ev.E = e;
            auto ort = [&] { return nr < Starts.size() ? Zeile(Starts[nr]) : Erste; };
            ev.Zeile = nr < Beginne.size() ? Beginne[nr] : Erste.Nummer;
            // One pass over the event's properties for what is looked up
            // by kind; libical marks what it could not read inside it.
            icalproperty* fehler = nullptr;
            icalproperty* rid = nullptr;
            bool abgesagt = false;
            QString name;
            for (icalproperty* p = icalcomponent_get_first_property(e, ICAL_ANY_PROPERTY); p;
                 p = icalcomponent_get_next_property(e, ICAL_ANY_PROPERTY)) {
                switch (icalproperty_isa(p)) {
                case ICAL_XLICERROR_PROPERTY:
                    fehler = fehler ? fehler : p;
                    break;
                case ICAL_RECURRENCEID_PROPERTY:
                    rid = p;
                    break;
                case ICAL_UID_PROPERTY:
                    ev.Uid = QString::fromUtf8(icalproperty_get_uid(p));
                    break;
                case ICAL_SUMMARY_PROPERTY:
                    name = QString::fromUtf8(icalproperty_get_summary(p));
                    break;
                case ICAL_STATUS_PROPERTY:
                    abgesagt = icalproperty_get_status(p) == ICAL_STATUS_CANCELLED;
                    break;
                case ICAL_TRANSP_PROPERTY:
                case ICAL_X_PROPERTY:
                    ev.Frei = ev.Frei || ::Frei(p);
                    break;
                case ICAL_RRULE_PROPERTY:
                    ev.Regel = ev.Regel ? ev.Regel : p;
                    break;
                case ICAL_RDATE_PROPERTY:
                    ev.Rdate = true;
                    break;
                case ICAL_EXDATE_PROPERTY:
                    ev.Exdate = true;
                    break;
                default:
                    break;
                }
            }
            if (fehler)
                return Fehlschlag(Zeilenfehler(
                    ort(), QStringLiteral("unlesbarer Wert (%1)")
                               .arg(QString::fromUtf8(icalproperty_get_xlicerror(fehler)))));
            ev.Start = icalcomponent_get_dtstart(e);
            ev.Von = Ortszeit(ev.Start);
            if (!ev.Von.Tag.isValid())
                return Fehlschlag(
                    Zeilenfehler(ort(), QStringLiteral("Beginn fehlt oder ist unlesbar")));
            ev.Ende = icalcomponent_get_dtend(e);
            ev.Bis = Ortszeit(ev.Ende);
            // The settings file keeps the name between quotes, in one line.
            ev.Vorlage.Name = CutText(name.simplified(), MaxTextLength - 2);
            if (ev.Vorlage.Name.isEmpty())
                ev.Vorlage.Name = QStringLiteral("Termin");
            if (rid) {
                icaltimetype t = icalproperty_get_recurrenceid(rid);
                if (!t.zone && !icaltime_is_utc(t))
                    t.zone = ev.Start.zone;
                Verschoben[ev.Uid].Neu(Ortszeit(t));
                ev.Verschiebung = true;
            }
            // A cancelled event is not taken; a cancelled moved occurrence
            // only takes its occurrence away.
            if (!abgesagt)
                Ereignisse.push_back(std::move(ev));
        }
    }
    return true;
}

TKalenderLeser::TKalenderLeser(const QByteArray& Inhalt) : d(new TDaten)
{
    d->Inhalt = Inhalt;
    d->Zone = Ortszone();
}

TKalenderLeser::~TKalenderLeser() = default;

TKalenderLeser::TStand TKalenderLeser::LiesBlock()
{
    Arbeite(d->Zone);
    if (!d->Fehler.isEmpty())
        return Fehler;
    if (d->Gelesen)
        return Fertig;
    if (!d->Dekodiert) {
        d->Dekodiert = true;
        if (d->Inhalt.size() > MaxKalenderGroesse) {
            d->Fehler = QStringLiteral("Die Kalenderdatei ist zu groß (höchstens %1 MiB).")
                            .arg(MaxKalenderGroesse >> 20);
            return Fehler;
        }
        d->Inhalt = AlsUtf8(std::move(d->Inhalt));
        d->Groesse = d->Inhalt.size();
        d->Parser = icalparser_new();
        return Weiter;
    }
    TSicht z;
    for (int n = 0; n < ZeilenJeBlock; ++n) {
        if (!d->NaechsteZeile(z)) {
            d->Gelesen = d->Vorbereiten();
            d->Inhalt.clear();
            return d->Gelesen ? Fertig : Fehler;
        }
        if (!d->Pruefe(z))
            return Fehler;
        // libical copies what it keeps: one buffer for every line.
        d->Puffer.resize(z.Text.size());
        std::memcpy(d->Puffer.data(), z.Text.data(), size_t(z.Text.size()));
        if (icalcomponent* c = icalparser_add_line(d->Parser, d->Puffer.data()))
            d->Kalender.emplace_back(c);
    }
    return Weiter;
}

void TKalenderLeser::Jahre(int VonJahr, int BisJahr)
{
    d->VonJahr = VonJahr;
    d->BisJahr = BisJahr;
    d->Nr = 0;
    d->Schritte = 0;
    d->Lauf.reset();
    d->Neu.clear();
    d->Termine.clear();
    d->Erweitert = false;
    if (d->Gelesen)
        d->Fehler.clear();
}

bool TKalenderLeser::TDaten::Zuviel(const TEreignis& ev)
{
    return !Fehlschlag(
        QStringLiteral("Der Termin „%1“ (Zeile %2) wiederholt sich zu oft, um ihn für die Jahre "
                       "%3 bis %4 auszurechnen (mehr als %5 Wiederholungen zu prüfen). Wählen Sie "
                       "weniger Jahre.")
            .arg(ev.Vorlage.Name)
            .arg(ev.Zeile)
            .arg(VonJahr)
            .arg(BisJahr)
            .arg(MaxKalenderSchritte));
}

// One occurrence beginning at t, unless it is outside the years, taken out,
// moved or had already.
void TKalenderLeser::TDaten::Nimm(const TEreignis& ev, const icaltimetype& t)
{
    if (t.year < VonJahr || t.year > BisJahr)
        return;
    const TOrtszeit wann = Ortszeit(t);
    if (!wann.Tag.isValid())
        return;
    if (Ausser.Trifft(wann))
        return;
    if (const auto v = Verschoben.constFind(ev.Uid); v != Verschoben.constEnd() && v->Trifft(wann))
        return;
    const qint64 schluessel = TAusser::Minute(wann);
    if (Genommen.contains(schluessel))
        return;
    Genommen.insert(schluessel);
    TKalenderTermin n{ev.Vorlage, ev.Frei, ev.Zeile, ev.Uid};
    // Each occurrence lasts as long as the event, by the clock of its zone;
    // where a clock change would leave nothing of it (a start moved behind
    // the gap, an end in the hour repeated), by the wall clock from its
    // start.
    TOrtszeit bis;
    if (!icaltime_is_null_time(ev.Ende)) {
        bis = Ortszeit(icaltime_add(t, icaldurationtype_from_int(int(Dauer))));
        if (!t.is_date && Dauer > 0 &&
            QDateTime(bis.Tag, bis.Zeit, Qt::UTC) <= QDateTime(wann.Tag, wann.Zeit, Qt::UTC))
            bis = Ortszeit(QDateTime(wann.Tag, wann.Zeit, Qt::UTC).addSecs(Dauer));
    }
    if (Zeitraum(wann, bis, n.Ausnahme))
        Neu.push_back(std::move(n));
}

bool TKalenderLeser::TDaten::Schritt(qint64& budget)
{
    const TEreignis& ev = Ereignisse[Nr];
    if (!Lauf) {
        icalproperty* regel = ev.Regel;
        const bool rdate = ev.Rdate;
        const bool exdate = ev.Exdate;
        TKalenderTermin a{ev.Vorlage, ev.Frei, ev.Zeile, ev.Uid};
        if (ev.Verschiebung || (!regel && !rdate)) {
            if (Zeitraum(ev.Von, ev.Bis, a.Ausnahme))
                Neu.push_back(std::move(a));
            return false;
        }
        const icalrecurrencetype r = regel ? icalproperty_get_rrule(regel) : icalrecurrencetype{};
        if (regel && NurJaehrlich(r) && !rdate && !exdate && !Verschoben.contains(ev.Uid)) {
            a.Ausnahme.Jaehrlich = true;
            if (Zeitraum(ev.Von, ev.Bis, a.Ausnahme) && a.Ausnahme.Bis < a.Ausnahme.Von.addYears(1))
                Neu.push_back(std::move(a));
            return false;
        }
        // Each occurrence in the chosen years, with the event's length.
        Dauer = icaltime_is_null_time(ev.Ende) ? 0 : Sekunden(ev.Ende) - Sekunden(ev.Start);
        Ausser = TAusser();
        Genommen.clear();
        qint64 werte = 1;
        for (icalproperty* x = icalcomponent_get_first_property(ev.E, ICAL_EXDATE_PROPERTY); x;
             x = icalcomponent_get_next_property(ev.E, ICAL_EXDATE_PROPERTY)) {
            icaltimetype t = icalproperty_get_exdate(x);
            if (!t.zone && !icaltime_is_utc(t))
                t.zone = ev.Start.zone;
            Ausser.Neu(Ortszeit(t));
            ++werte;
        }
        // The start is the first occurrence; RDATE adds more, as dates,
        // times or periods (a period's end is its own).
        Nimm(ev, ev.Start);
        for (icalproperty* x = icalcomponent_get_first_property(ev.E, ICAL_RDATE_PROPERTY); x;
             x = icalcomponent_get_next_property(ev.E, ICAL_RDATE_PROPERTY)) {
            ++werte;
            const icaldatetimeperiodtype p = icalproperty_get_rdate(x);
            const bool periode = !icaltime_is_null_time(p.period.start);
            icaltimetype t = periode ? p.period.start : p.time;
            if (icaltime_is_null_time(t) || !icaltime_is_valid_time(t))
                continue;
            if (!t.zone && !icaltime_is_utc(t))
                t.zone = ev.Start.zone;
            if (!periode) {
                Nimm(ev, t);
                continue;
            }
            icaltimetype e = p.period.end;
            if (icaltime_is_null_time(e))
                e = icaltime_add(t, p.period.duration);
            else if (!e.zone && !icaltime_is_utc(e))
                e.zone = t.zone;
            const qint64 dauer = Dauer;
            Dauer = Sekunden(e) - Sekunden(t);
            TEreignis mitEnde = ev;
            mitEnde.Ende = e;
            Nimm(mitEnde, t);
            Dauer = dauer;
        }
        budget -= werte;
        if ((Schritte += werte) > MaxKalenderSchritte)
            return Zuviel(ev);
        if (!regel)
            return false;
        auto lauf = std::make_unique<TLauf>();
        lauf->Regel = r;
        lauf->Start = ev.Start;
        icaltimetype ende = ev.Start;
        ende.year = BisJahr;
        ende.month = 12;
        ende.day = 31;
        ende.hour = 23;
        ende.minute = 59;
        ende.second = 59;
        lauf->Bis = Wand(ende);
        if (!icaltime_is_null_time(r.until)) {
            icaltimetype u = r.until;
            if (!ev.Start.is_date && icaltime_is_utc(u) && ev.Start.zone &&
                !icaltime_is_utc(ev.Start))
                u = icaltime_convert_to_zone(u, const_cast<icaltimezone*>(ev.Start.zone));
            lauf->Bis = qMin(lauf->Bis, Wand(u) + (u.is_date ? 86399 : 0));
        }
        const qint64 start = Wand(ev.Start);
        lauf->Schritt = ::Schritt(r);
        if (lauf->Schritt > 0) {
            // Within the day: from the first step in the chosen years (or
            // from the start when COUNT counts from there), window by window.
            qint64 ab = start;
            if (r.count > 0) {
                lauf->Uebrig = r.count;
                if (OhneBy(r))
                    lauf->Bis = qMin(lauf->Bis, start + (r.count - 1) * lauf->Schritt);
            } else {
                icaltimetype jan = ende;
                jan.month = 1;
                jan.day = 1;
                jan.year = VonJahr;
                jan.hour = jan.minute = jan.second = 0;
                const qint64 j = Wand(jan);
                if (j > start)
                    ab = start + (j - start + lauf->Schritt - 1) / lauf->Schritt * lauf->Schritt;
            }
            lauf->Regel.count = 0;
            lauf->Ab = ab;
            if (lauf->Bis >= ab &&
                (lauf->Bis - ab) / lauf->Schritt > MaxKalenderSchritte - Schritte)
                return Zuviel(ev);
        } else {
            lauf->Jahr = qMax(VonJahr, ev.Start.year);
            if (r.count > 0) {
                // COUNT counts from the start: one run from there.
                lauf->Regel.until = AusWand(lauf->Bis, ev.Start);
                lauf->It = icalrecur_iterator_new(lauf->Regel, ev.Start);
                lauf->Jahr = BisJahr + 1;
                if (!lauf->It)
                    return false;
            }
        }
        Lauf = std::move(lauf);
    }
    TLauf& l = *Lauf;
    for (;;) {
        if (budget <= 0)
            return true;
        if (!l.It) {
            // The next window.
            icalrecurrencetype w = l.Regel;
            if (l.Schritt > 0) {
                if (l.Ab > l.Bis || l.Uebrig == 0)
                    return false;
                const qint64 bis = qMin(l.Bis, l.Ab + FensterSchritte * l.Schritt - 1);
                w.until = AusWand(bis, l.Start);
                l.It = icalrecur_iterator_new(w, AusWand(l.Ab, l.Start));
                l.Ab += FensterSchritte * l.Schritt;
                budget -= FensterSchritte;
                Schritte += FensterSchritte;
            } else {
                if (l.Jahr > BisJahr)
                    return false;
                icaltimetype bis = l.Start;
                bis.year = l.Jahr;
                bis.month = 12;
                bis.day = 31;
                bis.hour = 23;
                bis.minute = 59;
                bis.second = 59;
                w.until = AusWand(qMin(l.Bis, Wand(bis)), l.Start);
                l.It = icalrecur_iterator_new(w, l.Start);
                if (l.It && l.Jahr > l.Start.year) {
                    icaltimetype jan = bis;
                    jan.month = 1;
                    jan.day = 1;
                    jan.hour = jan.minute = jan.second = 0;
                    icalrecur_iterator_set_start(l.It, jan);
                }
                ++l.Jahr;
                budget -= 400;
                Schritte += 400;
            }
            if (Schritte > MaxKalenderSchritte)
                return Zuviel(ev);
            if (!l.It)
                continue;
        }
        const icaltimetype t = icalrecur_iterator_next(l.It);
        --budget;
        if (++Schritte > MaxKalenderSchritte)
            return Zuviel(ev);
        if (icaltime_is_null_time(t) || Wand(t) > l.Bis) {
            icalrecur_iterator_free(l.It);
            l.It = nullptr;
            if (l.Schritt == 0 && l.Regel.count > 0)
                return false;
            continue;
        }
        if (l.Uebrig == 0)
            return false;
        if (l.Uebrig > 0)
            --l.Uebrig;
        Nimm(ev, t);
        if (Neu.size() > size_t(MaxAusnahmen))
            return !Fehlschlag(
                QStringLiteral("Der Kalender ergibt für die Jahre %1 bis %2 mehr als %3 Termine, "
                               "mehr Ausnahmen fasst ein Plan nicht. Wählen Sie weniger Jahre.")
                    .arg(VonJahr)
                    .arg(BisJahr)
                    .arg(MaxAusnahmen));
    }
}

TKalenderLeser::TStand TKalenderLeser::ErweitereBlock()
{
    Arbeite(d->Zone);
    if (!d->Gelesen || !d->Fehler.isEmpty())
        return Fehler;
    if (d->Erweitert)
        return Fertig;
    qint64 budget = SchritteJeBlock;
    while (budget > 0 && d->Nr < d->Ereignisse.size()) {
        const bool weiter = d->Schritt(budget);
        if (!d->Fehler.isEmpty())
            return Fehler;
        if (!weiter) {
            d->Lauf.reset();
            ++d->Nr;
            --budget;
        }
    }
    if (d->Nr < d->Ereignisse.size())
        return Weiter;
    if (d->Neu.size() > size_t(MaxAusnahmen)) {
        d->Fehlschlag(
            QStringLiteral("Der Kalender ergibt für die Jahre %1 bis %2 mehr als %3 Termine, "
                           "mehr Ausnahmen fasst ein Plan nicht. Wählen Sie weniger Jahre.")
                .arg(d->VonJahr)
                .arg(d->BisJahr)
                .arg(MaxAusnahmen));
        return Fehler;
    }
    d->Termine = std::move(d->Neu);
    d->Neu.clear();
    d->Erweitert = true;
    return Fertig;
}

double TKalenderLeser::Anteil() const
{
    if (!d->Gelesen)
        return d->Groesse == 0 ? 0.0 : double(d->Pos) / double(d->Groesse);
    return d->Ereignisse.empty() ? 1.0 : double(d->Nr) / double(d->Ereignisse.size());
}

const QString& TKalenderLeser::Fehlertext() const
{
    return d->Fehler;
}

const std::vector<TKalenderTermin>& TKalenderLeser::Termine() const
{
    return d->Termine;
}

TKalender LiesKalender(const QByteArray& inhalt, int vonJahr, int bisJahr)
{
    TKalender k;
    TKalenderLeser l(inhalt);
    TKalenderLeser::TStand s;
    while ((s = l.LiesBlock()) == TKalenderLeser::Weiter) {
    }
    if (s == TKalenderLeser::Fertig) {
        l.Jahre(vonJahr, bisJahr);
        while ((s = l.ErweitereBlock()) == TKalenderLeser::Weiter) {
        }
    }
    if (s == TKalenderLeser::Fertig)
        k.Termine = l.Termine();
    else
        k.Fehler = l.Fehlertext();
    return k;
}

namespace {

// What makes two exceptions the same event; the name is the exception's
// own, which outlives the key.
struct TSchluessel
{
    const QString* Name;
    qint64 Von, Bis;
    int VonZeit, BisZeit;
    bool Jaehrlich;
    bool operator==(const TSchluessel& b) const
    {
        return Von == b.Von && Bis == b.Bis && VonZeit == b.VonZeit && BisZeit == b.BisZeit &&
               Jaehrlich == b.Jaehrlich && *Name == *b.Name;
    }
};
TSchluessel Schluessel(const TAusnahme& a)
{
    return {&a.Name,
            a.Von.toJulianDay(),
            a.Bis.toJulianDay(),
            a.VonZeit.isValid() ? a.VonZeit.msecsSinceStartOfDay() : -1,
            a.BisZeit.isValid() ? a.BisZeit.msecsSinceStartOfDay() : -1,
            a.Jaehrlich};
}
size_t qHash(const TSchluessel& s, size_t seed = 0)
{
    return qHashMulti(seed, *s.Name, s.Von, s.Bis, s.VonZeit, s.BisZeit, s.Jaehrlich);
}

} // namespace

std::vector<bool> SchonEingetragen(const TAusnahmeListe& Liste,
                                   const std::vector<TKalenderTermin>& Termine)
{
    QSet<TSchluessel> da;
    da.reserve(Liste.size() + Termine.size());
    for (const TAusnahme& a : Liste)
        da.insert(Schluessel(a));
    std::vector<bool> ergebnis;
    ergebnis.reserve(Termine.size());
    for (const TKalenderTermin& t : Termine) {
        const TSchluessel k = Schluessel(t.Ausnahme);
        const bool schon = da.contains(k);
        if (!schon)
            da.insert(k);
        ergebnis.push_back(schon);
    }
    return ergebnis;
}

TAusnahmeListe NeueAusnahmen(const TAusnahmeListe& Liste, const TAusnahmeListe& Gewaehlt)
{
    QSet<TSchluessel> da;
    da.reserve(Liste.size() + Gewaehlt.size());
    for (const TAusnahme& a : Liste)
        da.insert(Schluessel(a));
    TAusnahmeListe neu;
    for (const TAusnahme& a : Gewaehlt)
        if (const TSchluessel k = Schluessel(a); !da.contains(k)) {
            da.insert(k);
            neu.push_back(a);
        }
    return neu;
}
