#pragma once
// A temporary folder as the program's own directory and as the user's
// configuration home, so no test touches a real settings file.
#include "platform/core/AppPaths.h"
#include "platform/core/Clock.h"

#include <QTemporaryDir>

class TAppOrdner
{
public:
    TAppOrdner()
    {
        SetApplicationDirectory(m_dir.path() + u'/');
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(Pfad("config")));
    }
    ~TAppOrdner()
    {
        SetApplicationDirectory(QString());
        SetClock({});
    }
    QString Pfad(const QString& name) const { return m_dir.filePath(name); }
    QString Ini() const { return Pfad(QStringLiteral("Sagotron.INI")); }

private:
    QTemporaryDir m_dir;
};
