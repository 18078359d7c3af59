#pragma once
// A broken section shows its first bad value in a box and sums up the rest
// in one more, by kind: "Außerdem im Profil <P>: 3 Zeitformat- und 2
// Datumsfehler".
#include <QList>
#include <QPair>
#include <QString>

class TFehlerbericht
{
public:
    // wo: "im Profil <P>", "in den Einstellungen".
    explicit TFehlerbericht(QString wo) : m_wo(std::move(wo)) {}
    // The first message is shown, the later ones counted.
    void Melde(const QString& meldung);
    // Shows the summary when anything was counted.
    void Ende();
    // The kinds counted, each once, in the order they first came.
    QString Arten() const;

private:
    QString m_wo;
    bool m_gezeigt = false;
    QList<QPair<QString, int>> m_arten; // kind (text before ": "), count
};
