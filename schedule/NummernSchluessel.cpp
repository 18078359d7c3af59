#include "schedule/NummernSchluessel.h"

#include <algorithm>

namespace {

// The i < anzahl that QString::number(i) spells as `ziffern`; else -1.
int Nummer(QStringView ziffern, size_t anzahl)
{
    if (ziffern.isEmpty() || ziffern.size() > 5 || (ziffern.size() > 1 && ziffern[0] == u'0'))
        return -1;
    int i = 0;
    for (QChar c : ziffern) {
        if (c < u'0' || c > u'9')
            return -1;
        i = i * 10 + (c.unicode() - u'0');
    }
    return size_t(i) < anzahl ? i : -1;
}

} // namespace

TNummernSchluessel::TNummernSchluessel(std::initializer_list<QStringView> Namen, size_t Anzahl)
    : m_anzahl(Anzahl)
{
    m_namen.reserve(Namen.size());
    for (QStringView n : Namen)
        m_namen.push_back(n.toString().toCaseFolded());
}

TNummernSchluessel::TTreffer TNummernSchluessel::Finde(QStringView Schluessel)
{
    for (size_t j = 0; j < m_namen.size(); ++j) {
        const QString& name = m_namen[j];
        // Most keys are told apart by their first letter.
        if (Schluessel.size() <= name.size() || Schluessel.front() != name.front() ||
            !std::equal(name.cbegin(), name.cend(), Schluessel.cbegin()))
            continue;
        const int i = Nummer(Schluessel.sliced(name.size()), m_anzahl);
        if (i < 0)
            continue;
        const size_t k = size_t(i) * m_namen.size() + j;
        // Grows with the numbers met: a bound far above them costs nothing.
        if (k >= m_gesehen.size())
            m_gesehen.resize(std::max(k + 1, 2 * m_gesehen.size()));
        if (m_gesehen[k])
            return {};
        m_gesehen[k] = true;
        return {int(j), i};
    }
    return {};
}
