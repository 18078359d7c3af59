#pragma once
// The program on the session bus: switch-now and back to the plan from
// outside (scripts, "sagotron --sofort"), and the status line as properties.

#include "cli/Ferndienst.h"

class TMainForm;

// Puts the window's commands and status on the session bus under the
// line's name (LinienDienst in Linie.h; the object lives as long as the
// window). False when there is no session bus
// or the name is taken: the program runs on without it.
bool StarteFernsteuerung(TMainForm* form);
