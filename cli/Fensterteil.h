#pragma once
// The window program is a module of its own, loaded only to show the
// window: a script's question ("--status", "--sofort") then loads Qt Core
// and the bus, not the widget stack.

// The module's entry: runs the window program as main would and gives the
// exit code.
extern "C" {
using TFensterEinstieg = int(int argc, char** argv);
}
inline constexpr char FensterEinstieg[] = "SagotronFenster";

// Loads the window module and runs its entry with the arguments unchanged;
// 1, with the reason on standard error, when it cannot be loaded.
int StarteFenster(int argc, char** argv);
