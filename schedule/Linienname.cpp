#include "schedule/Linienname.h"

#include "components/EasyINI/EasyINI.h"
#include "schedule/Einstellungen.h"

QString GespeicherterLinienName(const TIniEditor& ini)
{
    return ini.ReadStr(System, NameKey, QString());
}

QString LinienNameAusEingabe(const QString& eingabe)
{
    // A value holds no line break; a pasted one would make the write fail.
    QString name = eingabe;
    for (QChar& c : name)
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator ||
            c == QChar::ParagraphSeparator)
            c = u' ';
    return name.trimmed();
}

void SpeichereLinienName(TIniEditor& ini, const QString& eingabe)
{
    const QString name = LinienNameAusEingabe(eingabe);
    if (name == LinienNameAusEingabe(GespeicherterLinienName(ini)))
        return;
    // Between quotes, as other names are: a name that starts and ends with
    // one keeps them.
    ini.WriteStr(System, NameKey, name.isEmpty() ? QString() : Quoted(name));
}
