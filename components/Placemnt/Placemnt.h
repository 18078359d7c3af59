#pragma once
// TPlacement: stores its owner window's screen placement in ten keys of an
// INI file and brings it back. The owner calls both operations itself.
#include "platform/core/Text.h"

#include <QObject>
#include <QString>

class QWidget;

class TPlacement : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString IniFileName READ IniFileName WRITE SetIniFileName)
    Q_PROPERTY(QString Section READ Section WRITE SetSection)

public:
    // Section starts as the owner's object name; IniFileName starts empty.
    explicit TPlacement(QWidget* owner);

    // The settings file, handed to the profile functions unchanged (a name
    // without a directory lies in the Windows directory). Empty: both
    // operations do nothing.
    QString IniFileName() const { return m_iniFileName; }
    void SetIniFileName(const QString& name) { m_iniFileName = CutText(name); }
    QString Section() const { return m_section; }
    void SetSection(const QString& section) { m_section = CutText(section); }

    // Writes the ten keys. Raises EAbort ("Unable to retrieve window
    // placement") when the window cannot give its placement (nothing is
    // written then), EIniFileException when a write is refused (the keys
    // after it are not written).
    virtual void SavePlacement();
    // Reads the ten keys and applies them when left < right. A value outside
    // its field's range raises ERangeError and applies nothing.
    virtual void RestorePlacement();

private:
    QWidget* OwnerWindow() const;

    QString m_iniFileName;
    QString m_section;
};
