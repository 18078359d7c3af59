#pragma once
// The main window's timer looks at the plan once a minute (milliseconds).
constexpr int TaktIntervall = 60000;
