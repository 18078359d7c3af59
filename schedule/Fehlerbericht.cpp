/*
 * Keeps a load with many bad values from opening a message for each. Melde queues while m_halten
 * is set; otherwise it shows the first error at once and counts the rest by kind. Ende releases
 * the queue through Melde and sums up the counts in one closing message.
 */
#include "schedule/Fehlerbericht.h"

#include "platform/core/Messages.h"

#include <utility>

namespace {

struct TArtText
{
    const char* Meldung;
    // The first part of the compound that the kind's count is written with.
    const char* Stamm;
};

TArtText Text(TFehlerart art)
{
    switch (art) {
    case TFehlerart::Zeitformat:
        return {"Fehler im Zeitformat: ", "Zeitformat"};
    case TFehlerart::Datumsformat:
        return {"Fehler im Datumsformat: ", "Datums"};
    case TFehlerart::AnzahlAusnahmen:
        // Leaves the switch for the return below, so the function has a value on every path. A new
        // kind needs its own case, or it gets the text for the count.
        break;
    }
    return {"Fehler in der Anzahl der Ausnahmen: ", "Anzahl"};
}

} // namespace

QString Fehlermeldung(TFehlerart art, const QString& wert)
{
    return QString::fromUtf8(Text(art).Meldung) + wert;
}

TFehlerbericht TFehlerbericht::ImProfil(const QString& Name)
{
    return TFehlerbericht(QStringLiteral("im Profil <") + Name + u'>');
}

TFehlerbericht TFehlerbericht::InDenEinstellungen()
{
    return TFehlerbericht(QStringLiteral("in den Einstellungen"));
}

void TFehlerbericht::Melde(TFehlerart art, const QString& wert)
{
    if (m_halten) {
        m_wartend.append({art, wert});
        return;
    }
    if (!m_gezeigt) {
        m_gezeigt = true;
        MessageDlg(Fehlermeldung(art, wert), TMsgDlgType::Error);
        return;
    }
    for (auto& a : m_arten)
        if (a.first == art) {
            ++a.second;
            return;
        }
    m_arten.append({art, 1});
}

QString TFehlerbericht::Arten() const
{
    // Compounds share their last part: "3 Zeitformat- und 2 Datumsfehler".
    QString text;
    for (qsizetype i = 0; i < m_arten.size(); ++i) {
        // Three kinds read "1 Zeitformat-, 2 Datums- und 1 Anzahlfehler".
        if (i > 0)
            text += i + 1 < m_arten.size() ? QStringLiteral(", ") : QStringLiteral(" und ");
        text += QString::number(m_arten[i].second) + u' ' +
                QString::fromUtf8(Text(m_arten[i].first).Stamm) +
                (i + 1 < m_arten.size() ? QStringLiteral("-") : QStringLiteral("fehler"));
    }
    return text;
}

void TFehlerbericht::Ende()
{
    // Cleared before the replay, or Melde would queue the errors again.
    m_halten = false;
    const auto wartend = std::exchange(m_wartend, {});
    for (const auto& w : wartend)
        Melde(w.first, w.second);
    if (!m_arten.isEmpty())
        MessageDlg(QStringLiteral("Außerdem ") + m_wo + QStringLiteral(": ") + Arten(),
                   TMsgDlgType::Error);
    // m_gezeigt stays set: errors reported after this are counted for the next Ende, not shown
    // singly.
    m_arten.clear();
}
