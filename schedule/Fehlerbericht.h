#pragma once
// The one reporter of the bad values of a load: the first is shown in a box,
// the rest are counted by kind and summed up in one more box when the load
// ends: "Außerdem im Profil <P>: 3 Zeitformat- und 2 Datumsfehler".
#include <QList>
#include <QPair>
#include <QString>
#include <utility>

enum class TFehlerart
{
    Zeitformat,
    Datumsformat,
    AnzahlAusnahmen
};

// "Fehler im Zeitformat: " + wert, "Fehler im Datumsformat: " + wert,
// "Fehler in der Anzahl der Ausnahmen: " + wert.
QString Fehlermeldung(TFehlerart art, const QString& wert);

class TFehlerbericht
{
public:
    // wo: "im Profil <Name>", "in den Einstellungen".
    static TFehlerbericht ImProfil(const QString& Name);
    static TFehlerbericht InDenEinstellungen();

    // The first report is shown, the later ones counted.
    void Melde(TFehlerart art, const QString& wert);
    // Values read while a settings batch is open may not open a box there:
    // while held, reports wait for Ende and come after the others.
    void Halten(bool an) { m_halten = an; }
    // Reports what waited, then the summary when anything was counted. Never
    // left to a destructor, so no box opens while an error unwinds.
    void Ende();

private:
    explicit TFehlerbericht(QString wo) : m_wo(std::move(wo)) {}
    QString Arten() const;

    QString m_wo;
    bool m_gezeigt = false;
    bool m_halten = false;
    QList<QPair<TFehlerart, QString>> m_wartend;
    QList<QPair<TFehlerart, int>> m_arten; // in the order they first came
};
