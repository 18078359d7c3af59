/*
 * Measures a recording piece by piece as interleaved float frames, keeping only sums and peaks,
 * and chooses the format and name under which it is saved. TPegelMesser gathers tenths of a second
 * for the level display, TRandSucher short windows of energy for trimming the ends. Both need
 * Beginne before Fuege, since it sets the channel count and clears the last run; the result can be
 * asked between two calls of Fuege.
 */
#include "platform/core/Aufnahme.h"

#include "platform/core/AppPaths.h"
#include "platform/core/Klang.h"
#include "platform/core/Umwandlung.h"

#include <QFileInfo>
#include <algorithm>
#include <sndfile.h>

int TPegel::Anteil() const
{
    // Written as a negation so that NaN ends here as well as minus infinity. Above the floor, -12
    // dBFS gives 48 / 60, so 80.
    if (!(Spitze > PegelBoden))
        return 0;
    return std::clamp(int(std::lround((Spitze - PegelBoden) / -PegelBoden * 100.0)), 0, 100);
}

QString TPegel::Text() const
{
    if (!std::isfinite(Spitze))
        return QStringLiteral("Stille");
    const long db = std::lround(Spitze);
    QString text = QString::number(db).replace(u'-', QChar(0x2212)) + QStringLiteral(" dBFS");
    if (Urteil == ZuLeise)
        text += QStringLiteral(", zu leise");
    else if (Urteil == Uebersteuert)
        text += QStringLiteral(", übersteuert");
    return text;
}

void TPegelMesser::Beginne(int Kanaele, int Rate)
{
    m_kanaele = std::size_t(std::max(Kanaele, 1));
    // At 48000 a piece is 4800 frames and 15 pieces are held; at least 1, because the counter in
    // Fuege would never meet 0.
    m_stueckFrames = std::size_t(std::max(Rate / 10, 1));
    m_halten = std::size_t(std::lround(PegelHalten * 10.0));
    m_imStueck = 0;
    m_laufend = TStueck();
    m_letzte.clear();
}

void TPegelMesser::Fuege(const float* Frames, std::size_t Anzahl)
{
    for (std::size_t i = 0; i < Anzahl; ++i) {
        for (std::size_t c = 0; c < m_kanaele; ++c) {
            const float a = std::fabs(Begrenzt(Frames[i * m_kanaele + c]));
            m_laufend.Spitze = std::max(m_laufend.Spitze, a);
            m_laufend.Voll = m_laufend.Voll || a >= VollAusgesteuert;
        }
        if (++m_imStueck == m_stueckFrames) {
            m_letzte.push_back(m_laufend);
            if (m_letzte.size() > m_halten)
                m_letzte.erase(m_letzte.begin());
            m_laufend = TStueck();
            m_imStueck = 0;
        }
    }
}

TPegel TPegelMesser::Pegel() const
{
    TPegel p;
    float neu = m_laufend.Spitze, gehalten = m_laufend.Spitze;
    bool voll = m_laufend.Voll;
    // A piece that has just begun holds few samples, so the finished one before it counts too
    // until half is full; otherwise the display could dip at each border.
    if (!m_letzte.empty() && m_imStueck < m_stueckFrames / 2)
        neu = std::max(neu, m_letzte.back().Spitze);
    for (const TStueck& s : m_letzte) {
        gehalten = std::max(gehalten, s.Spitze);
        voll = voll || s.Voll;
    }
    p.Spitze = Db(neu);
    p.Urteil = voll                          ? TPegel::Uebersteuert
               : Db(gehalten) < ZuLeiseUnter ? TPegel::ZuLeise
                                             : TPegel::Gut;
    return p;
}

void TRandSucher::Beginne(int Kanaele, int Rate)
{
    *this = TRandSucher();
    m_kanaele = std::size_t(std::max(Kanaele, 1));
    m_fensterFrames = std::size_t(std::max<long>(std::lround(SchnittFenster * Rate), 1));
    m_rand = std::int64_t(std::lround(SchnittRand * Rate));
}

void TRandSucher::FensterZu()
{
    // Compares mean squares, which needs no root: -45 dB is 10 to the power -4.5, about 0.0000316.
    const double schwelle = std::pow(10.0, SprachSchwelle / 10.0);
    if (m_imFenster > 0 && m_quadrate / double(m_imFenster * m_kanaele) > schwelle) {
        if (m_erstes < 0)
            m_erstes = m_fenster;
        m_letztes = m_fenster;
    }
    ++m_fenster;
    m_imFenster = 0;
    m_quadrate = 0.0;
}

void TRandSucher::Fuege(const float* Frames, std::size_t Anzahl)
{
    for (std::size_t i = 0; i < Anzahl; ++i) {
        for (std::size_t c = 0; c < m_kanaele; ++c) {
            const double v = Begrenzt(Frames[i * m_kanaele + c]);
            m_quadrate += v * v;
        }
        ++m_frames;
        if (++m_imFenster == m_fensterFrames)
            FensterZu();
    }
}

TSchnitt TRandSucher::Schnitt() const
{
    // Closes the unfinished window in a copy, so that its sound counts and recording can go on
    // unchanged.
    TRandSucher rest = *this;
    if (rest.m_imFenster > 0)
        rest.FensterZu();
    TSchnitt s;
    s.Frames = m_frames;
    if (rest.m_erstes < 0)
        return s;
    const std::int64_t w = std::int64_t(m_fensterFrames);
    s.Laut = true;
    // At 48000 a window is 960 frames and the margin 12000: with window 50 as the first loud one
    // the cut starts at 48000 - 12000 = 36000.
    s.Anfang = std::max<std::int64_t>(0, rest.m_erstes * w - m_rand);
    s.Ende = std::min(m_frames, (rest.m_letztes + 1) * w + m_rand);
    return s;
}

TTonformat AufnahmeFormat(const TTonformat& Referenz)
{
    if (Referenz.Bekannt())
        return Referenz;
    return TTonformat{SF_FORMAT_WAV, SF_FORMAT_PCM_16, AufnahmeRate, 1};
}

QString AufnahmeStamm(const QString& Eingabe, const TTonformat& Format)
{
    QString stamm = Eingabe.trimmed();
    const QString endung = u'.' + Format.Endung();
    if (stamm.endsWith(endung, Qt::CaseInsensitive))
        stamm.chop(endung.size());
    // Slashes go before the dots, so ../x becomes ..-x and then -x; the second trim removes blanks
    // that stood behind a dot.
    stamm.replace(u'/', u'-');
    while (stamm.startsWith(u'.'))
        stamm.remove(0, 1);
    stamm = stamm.trimmed();
    return stamm.isEmpty() ? QStringLiteral("Aufnahme") : stamm;
}

QString AufnahmeZiel(const QString& Ziel, const QString& Name, const TTonformat& Format)
{
    const QString ordner =
        AnsagenOrdner(Ziel.isEmpty() ? QString() : QFileInfo(Ziel).absolutePath() + u'/');
    if (ordner.isEmpty())
        return QString();
    return FreierDateiname(ordner + AufnahmeStamm(Name, Format), u'.' + Format.Endung());
}
