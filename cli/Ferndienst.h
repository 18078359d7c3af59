#pragma once
// Where the running program answers on the session bus: the window offers
// its commands and status there, the command line calls them.

inline constexpr char FernDienst[] = "de.lumeno.Sagotron";
inline constexpr char FernPfad[] = "/de/lumeno/Sagotron";
inline constexpr char FernSchnittstelle[] = "de.lumeno.Sagotron.Steuerung1";
// The error of a refused call; its message is the dialog's text.
inline constexpr char FernAbgelehnt[] = "de.lumeno.Sagotron.Abgelehnt";
