#pragma once
// The end of a session: logging out, shutting down, kill and Ctrl+C.
#include <functional>

// From now on SIGTERM, SIGHUP, SIGINT and the session manager's end-of-session
// request call onEnd on the user-interface thread (the signal handler only
// writes a byte into a pipe that the event loop watches), once; afterwards
// the program ends with exit status 0. Meanwhile message boxes are written
// to stderr instead of shown: nobody is there to answer them. When a modal
// loop is open, its handlers cannot be unwound safely: the process then ends
// at once after onEnd, without returning into them.
void OnSessionEnd(std::function<void()> onEnd);
