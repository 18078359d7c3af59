/*
 * Carries a window's placement between the window and an INI file. Saving and restoring both walk
 * the list in EachKey, so key names, fields and order cannot drift apart. Restoring fills a whole
 * TWindowPlacement before the window is touched; saving queries the window before the first write.
 */
#include "components/Placemnt/Placemnt.h"

#include "platform/core/CheckedInt.h"
#include "platform/core/Exceptions.h"
#include "platform/core/IniFile.h"
#include "platform/core/PrivateProfile.h"
#include "platform/core/Text.h"
#include "platform/widgets/WindowPlacement.h"

#include <QWidget>
#include <type_traits>

namespace {

// Every stored key with its field and default, in the order read and written.
template <class F> void EachKey(TWindowPlacement& p, F&& f)
{
    f("PlaceFlags", p.flags, 0);
    f("PlaceShowCmd", p.showCmd, SW_SHOWNORMAL);
    f("PlaceMinPosX", p.minPosX, 0);
    f("PlaceMinPosY", p.minPosY, 0);
    f("PlaceMaxPosX", p.maxPosX, 0);
    f("PlaceMaxPosY", p.maxPosY, 0);
    f("PlaceNormPosL", p.normalLeft, 0);
    f("PlaceNormPosT", p.normalTop, 0);
    f("PlaceNormPosR", p.normalRight, 0);
    f("PlaceNormPosB", p.normalBottom, 0);
}

} // namespace

TPlacement::TPlacement(QWidget* owner) : QObject(owner)
{
    // The name is read once, here: an owner named or renamed later needs SetSection.
    if (m_section.isEmpty() && owner)
        m_section = CutText(owner->objectName());
}

QWidget* TPlacement::OwnerWindow() const
{
    return qobject_cast<QWidget*>(parent());
}

void TPlacement::RestorePlacement()
{
    if (m_iniFileName.isEmpty())
        return;
    const TIniFile ini(m_iniFileName);
    TWindowPlacement p;
    p.length = sizeof(TWindowPlacement);
    EachKey(p, [&](const char* key, auto& field, int def) {
        const int v = ini.ReadInteger(m_section, QLatin1String(key), def);
        // The field's type picks the range: 40000 fits a uint16_t field but raises in a signed
        // one. decay_t strips the reference that auto& puts on the type. A raise leaves through
        // EachKey, before the window is changed.
        if constexpr (std::is_same_v<std::decay_t<decltype(field)>, uint16_t>)
            field = ToWord(v);
        else
            field = ToInt16(v);
    });
    // No stored placement reads as all zeros: the window keeps its own.
    if (p.normalLeft < p.normalRight)
        SetWindowPlacement(OwnerWindow(), p);
}

void TPlacement::SavePlacement()
{
    if (m_iniFileName.isEmpty())
        return;
    TWindowPlacement p;
    p.length = sizeof(TWindowPlacement);
    if (!GetWindowPlacement(OwnerWindow(), p))
        throw EAbort(QStringLiteral("Unable to retrieve window placement"));
    // All keys or none: one replacement of the file.
    TProfileBatch batch;
    TIniFile ini(m_iniFileName);
    EachKey(p, [&](const char* key, auto& field, int) {
        ini.WriteInteger(m_section, QLatin1String(key), field);
    });
    // Reached only when all ten writes went through, since a refused one throws out of EachKey.
    batch.End();
}
