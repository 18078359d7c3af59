#include "schedule/Ausnahme.h"

#include <QRegularExpression>

bool TAusnahme::GiltAm(const QDate& tag) const
{
    return Von.isValid() && Bis.isValid() && tag.isValid() && Von <= tag && tag <= Bis;
}

bool TAusnahme::Vorbei(const QDate& heute) const
{
    return !Von.isValid() || !Bis.isValid() || Bis < heute;
}

int AusnahmeAm(const TAusnahmeListe& Ausnahmen, const QDate& tag)
{
    for (int i = int(Ausnahmen.size()) - 1; i >= 0; --i)
        if (Ausnahmen[size_t(i)].GiltAm(tag))
            return i;
    return -1;
}

int AbgelaufeneEntfernen(TAusnahmeListe& Ausnahmen, const QDate& heute)
{
    return int(std::erase_if(Ausnahmen, [&](const TAusnahme& a) { return a.Vorbei(heute); }));
}

QString DatumAlsText(const QDate& datum)
{
    if (!datum.isValid())
        return QString();
    return QStringLiteral("%1.%2.%3")
        .arg(datum.day(), 2, 10, QLatin1Char('0'))
        .arg(datum.month(), 2, 10, QLatin1Char('0'))
        .arg(datum.year(), 4, 10, QLatin1Char('0'));
}

QDate DatumAusText(const QString& text, bool& ok)
{
    static const QRegularExpression form(
        QStringLiteral("^([0-9]{1,2})\\.([0-9]{1,2})\\.([0-9]{4})$"));
    const QRegularExpressionMatch m = form.match(text.trimmed());
    QDate d;
    if (m.hasMatch())
        d = QDate(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
    ok = d.isValid();
    return d;
}

QString ZeitpunktAlsText(const QDateTime& zeitpunkt)
{
    if (!zeitpunkt.isValid())
        return QString();
    const QTime t = zeitpunkt.time();
    return DatumAlsText(zeitpunkt.date()) + QStringLiteral(" %1:%2")
                                                .arg(t.hour(), 2, 10, QLatin1Char('0'))
                                                .arg(t.minute(), 2, 10, QLatin1Char('0'));
}

QDateTime ZeitpunktAusText(const QString& text, bool& ok)
{
    static const QRegularExpression form(QStringLiteral("^(\\S+)\\s+([0-9]{1,2}):([0-9]{2})$"));
    const QRegularExpressionMatch m = form.match(text.trimmed());
    ok = false;
    if (!m.hasMatch())
        return QDateTime();
    bool datumOk = false;
    const QDate d = DatumAusText(m.captured(1), datumOk);
    const QTime t(m.captured(2).toInt(), m.captured(3).toInt());
    if (!datumOk || !t.isValid())
        return QDateTime();
    const QDateTime z(d, t);
    // Qt moves a time inside the gap of a clock change; such a time was
    // never written by us.
    if (!z.isValid() || z.date() != d || z.time() != t)
        return QDateTime();
    ok = true;
    return z;
}
