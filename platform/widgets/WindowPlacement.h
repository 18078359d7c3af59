#pragma once
// The platform's window placement record and the two functions that read it
// from and apply it to a top-level widget.
#include <cstdint>

class QWidget;

// Eleven 16-bit fields, 22 bytes. The normal rectangle is the frame of the
// restored window, right and bottom exclusive.
struct TWindowPlacement
{
    uint16_t length = 22;
    uint16_t flags = 0;
    uint16_t showCmd = 0;
    int16_t minPosX = 0;
    int16_t minPosY = 0;
    int16_t maxPosX = 0;
    int16_t maxPosY = 0;
    int16_t normalLeft = 0;
    int16_t normalTop = 0;
    int16_t normalRight = 0;
    int16_t normalBottom = 0;
};
static_assert(sizeof(TWindowPlacement) == 22);

// Show commands.
constexpr uint16_t SW_HIDE = 0;
constexpr uint16_t SW_SHOWNORMAL = 1;
constexpr uint16_t SW_SHOWMINIMIZED = 2;
constexpr uint16_t SW_SHOWMAXIMIZED = 3;
// A minimized window that was maximized before.
constexpr uint16_t WPF_RESTORETOMAXIMIZED = 2;

// Fills the record: show command 1 normal, 2 minimized, 3 maximized (also
// for full screen); minimized and maximized positions -1 (the window system
// keeps none). False for no widget or a widget that is not a window. A
// coordinate outside 16 bits raises the range error.
bool GetWindowPlacement(QWidget* window, TWindowPlacement& placement);

// Gives the window the normal rectangle and then the state of the show
// command (2, 6, 7 minimized; 3 maximized; 5, 8 the current state; others
// normal). Shows and hides nothing: a hidden window takes the state when it
// is shown. A rectangle wholly off every screen is moved onto the nearest
// screen. Where the window system does not let a program place windows, the
// size is restored and the position is the system's. False for no widget or
// a widget that is not a window.
bool SetWindowPlacement(QWidget* window, const TWindowPlacement& placement);
