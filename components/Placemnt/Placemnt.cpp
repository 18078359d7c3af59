#include "components/Placemnt/Placemnt.h"

#include "platform/CheckedInt.h"
#include "platform/Exceptions.h"
#include "platform/IniFile.h"
#include "platform/PrivateProfile.h"
#include "platform/Text.h"
#include "platform/WindowPlacement.h"

#include <QWidget>

TPlacement::TPlacement(QWidget* owner) : QObject(owner)
{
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
    const QString& s = m_section;
    p.flags = ToWord(ini.ReadInteger(s, QStringLiteral("PlaceFlags"), 0));
    p.showCmd = ToWord(ini.ReadInteger(s, QStringLiteral("PlaceShowCmd"), SW_SHOWNORMAL));
    p.minPosX = ToInt16(ini.ReadInteger(s, QStringLiteral("PlaceMinPosX"), 0));
    p.minPosY = ToInt16(ini.ReadInteger(s, QStringLiteral("PlaceMinPosY"), 0));
    p.maxPosX = ToInt16(ini.ReadInteger(s, QStringLiteral("PlaceMaxPosX"), 0));
    p.maxPosY = ToInt16(ini.ReadInteger(s, QStringLiteral("PlaceMaxPosY"), 0));
    p.normalLeft = ToInt16(ini.ReadInteger(s, QStringLiteral("PlaceNormPosL"), 0));
    p.normalTop = ToInt16(ini.ReadInteger(s, QStringLiteral("PlaceNormPosT"), 0));
    p.normalRight = ToInt16(ini.ReadInteger(s, QStringLiteral("PlaceNormPosR"), 0));
    p.normalBottom = ToInt16(ini.ReadInteger(s, QStringLiteral("PlaceNormPosB"), 0));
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
    const QString& s = m_section;
    ini.WriteInteger(s, QStringLiteral("PlaceFlags"), p.flags);
    ini.WriteInteger(s, QStringLiteral("PlaceShowCmd"), p.showCmd);
    ini.WriteInteger(s, QStringLiteral("PlaceMinPosX"), p.minPosX);
    ini.WriteInteger(s, QStringLiteral("PlaceMinPosY"), p.minPosY);
    ini.WriteInteger(s, QStringLiteral("PlaceMaxPosX"), p.maxPosX);
    ini.WriteInteger(s, QStringLiteral("PlaceMaxPosY"), p.maxPosY);
    ini.WriteInteger(s, QStringLiteral("PlaceNormPosL"), p.normalLeft);
    ini.WriteInteger(s, QStringLiteral("PlaceNormPosT"), p.normalTop);
    ini.WriteInteger(s, QStringLiteral("PlaceNormPosR"), p.normalRight);
    ini.WriteInteger(s, QStringLiteral("PlaceNormPosB"), p.normalBottom);
    batch.End();
}
