#pragma once
// The real message boxes behind the requests of platform/core/Messages.h.
#include "platform/core/Messages.h"

// The real box. It is centred on the window it interrupts, else on the main
// window; a plain mnemonic letter presses its button as Alt+letter does.
int ShowMessageBox(const TMessageBox& box);
// Makes ShowMessageBox the presenter of every request without a responder.
void InstallMessageBoxes();
