#!/usr/bin/env bash
# A silent announcement in the machine's own format, chosen through the entry
# dialog of the real program under Xvfb: OK asks whether to use it anyway;
# Nein goes back to the dialog and the plan keeps its announcement, Ja takes
# the silent one.
set -euo pipefail
BIN=$1
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/lib.sh"
need faketime python3

make_work
week_of_original "$BIN"
# 3 s of silence in the machine's format, 8 kHz mono.
wav_tone 8000 1 "$WORK/still.wav" 3 0

start_xvfb
export XDG_CONFIG_HOME="$WORK/config"
faketime -f "@2026-12-23 12:00:10 x20" "$WORK/sagotron" >"$WORK/out.log" 2>&1 &
APP_PID=$!
find_window "^Sagotron  -  Profil: Woche\$" --pid "$APP_PID" || fail "no main window"
MAIN=$WIN
WAIT_MAX=30 wait_for cmp -s "$WORK/ziel.wav" "$WORK/ziel.wav.Original" || fail "no first switch"

# "Einträge" > "Bearbeiten..." on the first entry; the file typed into the
# file dialog of "...".
menu_key e b
find_window "^Sagotron - Neuer Eintrag\$" --pid "$APP_PID" || fail "no entry dialog"
DLG=$WIN
choose_announcement "$WORK/still.wav"

xdotool mousemove $((X + 59)) $((Y + 204)) click 1 # OK
find_window "^Bestätigen\$" --pid "$APP_PID" || fail "no question about the silence"
xdotool windowfocus --sync "$WIN" 2>/dev/null || true
xdotool key n
WAIT_MAX=30 wait_for sh -c "! xdotool search --pid $APP_PID --name '^Bestätigen\$' >/dev/null" ||
    fail "question still open"
xdotool search --pid "$APP_PID" --name "^Sagotron - Neuer Eintrag\$" >/dev/null ||
    fail "Nein closed the entry dialog"
echo "Nein goes back to the dialog"

xdotool mousemove $((X + 59)) $((Y + 204)) click 1 # OK again
find_window "^Bestätigen\$" --pid "$APP_PID" || fail "no question the second time"
xdotool windowfocus --sync "$WIN" 2>/dev/null || true
xdotool key j
WAIT_MAX=30 wait_for sh -c "! xdotool search --pid $APP_PID --name '^Sagotron - Neuer Eintrag\$' >/dev/null" ||
    fail "Ja did not close the entry dialog"
WAIT_MAX=60 wait_for cmp -s "$WORK/ziel.wav" "$WORK/still.wav" || fail "target does not hold the silent file"

WIN=$MAIN
WAIT_MAX=30 wait_for close_by_menu || fail "program did not close"
wait "$APP_PID" || true
APP_PID=
[ "$(ini_get "$WORK/Sagotron.INI" Woche Ansage0)" = "\"$WORK/still.wav\"" ] ||
    fail "entry holds '$(ini_get "$WORK/Sagotron.INI" Woche Ansage0)'"
echo "1 passed, 0 failed"
