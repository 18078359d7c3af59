#include "cli/Linienstatus.h"

#include "cli/Statusabfrage.h"
#include "platform/core/AppPaths.h"
#include "platform/core/Linie.h"
#include "platform/core/PrivateProfile.h"
#include "schedule/Einstellungen.h"

#include <QTextStream>

#include <algorithm>

namespace {

// The order in which a monitoring system weighs the states.
int Rang(int stufe)
{
    switch (stufe) {
    case Kritisch:
        return 0;
    case Unbekannt:
        return 1;
    case Warnung:
        return 2;
    default:
        return 3;
    }
}

struct TLinienZeile
{
    int Stufe;
    QString Text;
};

} // namespace

int StatusAllerLinien(QTextStream& aus, QTextStream& fehler, const QDateTime& zeitpunkt)
{
    const QString vorher = AktuelleLinie();
    SetzeLinie(QString());
    QStringList linien;
    // A line whose folder is gone (a share not mounted) is told, not left
    // out: only removing it from the list retires it.
    const QStringList gemeldet = GemeldeteLinien();
    QByteArray inhalt;
    if (gemeldet.isEmpty() ||
        ReadProfileFile(SettingsFileName(), inhalt) != TProfileFileRead::Missing)
        linien << QString();
    linien += gemeldet;

    std::vector<TLinienZeile> zeilen;
    for (const QString& linie : std::as_const(linien)) {
        SetzeLinie(linie);
        QString text;
        QTextStream s(&text);
        const int stufe = Statusabfrage(s, fehler, zeitpunkt);
        s.flush();
        const QString ordner = linie.isEmpty() ? ApplicationDirectory() : linie;
        const QString name =
            GetPrivateProfileString(System, NameKey, QString(), SettingsFileName());
        // After "SAGOTRON <state> - ": which line it is.
        const qsizetype nach = text.indexOf(QStringLiteral(" - "));
        if (nach >= 0)
            text.insert(nach + 3, QStringLiteral("%1 (%2): ")
                                      .arg(LinienBezeichnung(name, ordner), ordner)
                                      .replace(u'|', u'/'));
        zeilen.push_back({stufe, text});
    }
    SetzeLinie(vorher);
    std::stable_sort(zeilen.begin(), zeilen.end(),
                     [](const auto& a, const auto& b) { return Rang(a.Stufe) < Rang(b.Stufe); });
    for (const TLinienZeile& z : zeilen)
        aus << z.Text;
    return zeilen.front().Stufe;
}
