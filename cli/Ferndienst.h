#pragma once
// Where the running program answers on the session bus: the window offers
// its commands and status there, the command line calls them.
#include <QString>

// The name is the line's: LinienDienst in platform/core/Linie.h.
inline constexpr char FernPfad[] = "/de/lumeno/Sagotron";
inline constexpr char FernSchnittstelle[] = "de.lumeno.Sagotron.Steuerung1";
// The error of a refused call; its message is the dialog's text.
inline constexpr char FernAbgelehnt[] = "de.lumeno.Sagotron.Abgelehnt";

// The entry of the property "Probleme" for a copy that failed, which only
// the running program knows of; it also notes it beside its lock for
// "--status" (WriteLockNotes).
inline QString FehlkopieProblem(const QString& ansage)
{
    return QStringLiteral("Kopie fehlgeschlagen: ") + ansage;
}
inline bool IstFehlkopie(const QString& problem)
{
    return problem.startsWith(QStringLiteral("Kopie fehlgeschlagen: "));
}
