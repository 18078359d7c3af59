#include "schedule/Fehlerbericht.h"

#include "platform/core/Messages.h"

namespace {

// The first part of the compound that a kind's count is written with.
QString Stamm(const QString& art)
{
    if (art == QLatin1String("Fehler im Zeitformat"))
        return QStringLiteral("Zeitformat");
    if (art == QLatin1String("Fehler im Datumsformat"))
        return QStringLiteral("Datums");
    if (art == QLatin1String("Fehler in der Anzahl der Ausnahmen"))
        return QStringLiteral("Anzahl");
    return QString();
}

} // namespace

void TFehlerbericht::Melde(const QString& meldung)
{
    if (!m_gezeigt) {
        m_gezeigt = true;
        MessageDlg(meldung, TMsgDlgType::Error);
        return;
    }
    const qsizetype doppelpunkt = meldung.indexOf(QLatin1String(": "));
    const QString art = doppelpunkt >= 0 ? meldung.left(doppelpunkt) : meldung;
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
    QStringList teile;
    int sonstige = 0;
    for (const auto& a : m_arten) {
        const QString s = Stamm(a.first);
        if (s.isEmpty())
            sonstige += a.second;
        else
            teile << QString::number(a.second) + u' ' + s;
    }
    for (qsizetype i = 0; i < teile.size(); ++i)
        teile[i] += i + 1 < teile.size() ? QStringLiteral("-") : QStringLiteral("fehler");
    if (sonstige > 0)
        teile << QString::number(sonstige) + (sonstige == 1 ? QStringLiteral(" sonstiger Fehler")
                                                            : QStringLiteral(" sonstige Fehler"));
    QString text;
    for (qsizetype i = 0; i < teile.size(); ++i) {
        if (i > 0)
            text += i + 1 < teile.size() ? QStringLiteral(", ") : QStringLiteral(" und ");
        text += teile[i];
    }
    return text;
}

void TFehlerbericht::Ende()
{
    if (!m_arten.isEmpty())
        MessageDlg(QStringLiteral("Außerdem ") + m_wo + QStringLiteral(": ") + Arten(),
                   TMsgDlgType::Error);
    m_arten.clear();
}
