#!/usr/bin/env bash
# What a new user meets, with the real program under Xvfb:
# - the target holds the applying announcement right after the start, not
#   only after the first minute's tick;
# - confirming the target keeps the answering machine's file playable (the
#   original is copied aside, not moved);
# - closing with a plan that has no profile name asks first, and "Abbruch"
#   (in the box or in the profile dialog) keeps the window and the plan.
set -euo pipefail
BIN=$1
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/lib.sh"
command -v faketime >/dev/null || { echo "SKIP: faketime fehlt" >&2; exit 77; }

KILL_SIGNAL=KILL
make_work
INI="$WORK/Sagotron.INI"
fail() { echo "FAIL: $*" >&2; [ -f "$INI" ] && cat "$INI" >&2; exit 1; }

cp "$BIN" "$WORK/sagotron"
printf 'EIGENE' >"$WORK/ziel.wav"
printf 'ANSAGE' >"$WORK/ansage.wav"
start_xvfb
export XDG_CONFIG_HOME="$WORK/config"

# A Wednesday noon; the clock runs at its normal speed, so no tick comes
# within the waits below.
start_app() {
    faketime -f "@2026-12-23 12:00:00" "$WORK/sagotron" >>"$WORK/out.log" 2>&1 &
    APP_PID=$!
    find_window "$1" || fail "window '$1' not shown"
}
window_gone() { ! xdotool search --name "$1" >/dev/null 2>&1; }
ended() { ! kill -0 "$APP_PID" 2>/dev/null; }
holds() { [ "$(cat "$1" 2>/dev/null)" = "$2" ]; }
stop_app() {
    WAIT_MAX=30 wait_for close_by_menu || fail "program did not end"
    wait "$APP_PID" || true
    APP_PID=
}

# 1. The start switches at once.
write_plan_ini "$INI" "$WORK/ziel.wav" Mittwoch 0001000 08:00 17:59 "$WORK/ansage.wav"
start_app "^Sagotron  -  Profil: Mittwoch\$"
WAIT_MAX=20 wait_for holds "$WORK/ziel.wav" ANSAGE || fail "target not switched at the start"
stop_app
echo "start: target switched at once"

# 2. Confirming the target while nothing of the plan applies leaves the
# original's bytes in place and a copy beside it.
printf 'EIGENE' >"$WORK/ziel.wav"
write_plan_ini "$INI" "$WORK/ziel.wav" Wochenende 1000001 00:00 23:59 "$WORK/ansage.wav"
start_app "^Sagotron  -  Profil: Wochenende\$"
menu_key d e
WAIT_MAX=30 wait_for xdotool search --name "^Sagotron - Einstellungen\$" \
    >/dev/null || fail "no target dialog"
xdotool key Return # OK
WAIT_MAX=30 wait_for xdotool search --name "^Information\$" >/dev/null ||
    fail "no message about the .Original"
xdotool key Return
WAIT_MAX=30 wait_for window_gone "^Sagotron - Einstellungen\$" || fail "target dialog stays"
holds "$WORK/ziel.wav" EIGENE || fail "target path left without the original's bytes"
holds "$WORK/ziel.wav.Original" EIGENE || fail "no .Original copy"
stop_app
echo "target dialog: the target keeps playing, the original copied aside"

# 3. Closing with a plan that has no name.
rm -f "$WORK/ziel.wav.Original"
printf '[System]\nFirst=1\nZiel=%s\n' "$WORK/ziel.wav" >"$INI"
start_app "^Information\$" # "Keine Einträge im Profil <>"
xdotool key Return
find_window "^Sagotron  -  Profil: \$" || fail "no main window"
MAIN=$WIN
menu_key e n
WAIT_MAX=30 wait_for xdotool search --name "^Sagotron - Neuer Eintrag\$" \
    >/dev/null || fail "no entry dialog"
xdotool key space Return # "Montag", OK
WAIT_MAX=30 wait_for window_gone "^Sagotron - Neuer Eintrag\$" || fail "entry dialog stays"
question() {
    WIN=$MAIN
    menu_key d b
    WAIT_MAX=30 wait_for xdotool search --name "^Bestätigen\$" \
        >/dev/null || fail "no question before closing"
}
# "Abbruch" in the box (its letter alone presses it).
question
xdotool key a
WAIT_MAX=30 wait_for window_gone "^Bestätigen\$" || fail "box stays"
sleep 1
kill -0 "$APP_PID" || fail "Abbruch in the box ended the program"
# "Ja", then "Abbruch" in the profile dialog.
question
xdotool key j
find_window "^Sagotron - Ansage-Profile\$" || fail "no profile dialog"
xdotool mousemove --window "$WIN" 277 194 click 1 # "Abbruch"
WAIT_MAX=30 wait_for window_gone "^Sagotron - Ansage-Profile\$" || fail "profile dialog stays"
sleep 1
kill -0 "$APP_PID" || fail "Abbruch in the profile dialog ended the program"
# "Ja" and a name: saved, and the program ends.
question
xdotool key j
find_window "^Sagotron - Ansage-Profile\$" || fail "no profile dialog"
xdotool mousemove --window "$WIN" 270 114 click 1 # "Neuer Name"
xdotool type Erster
xdotool key Return
WAIT_MAX=30 wait_for ended || fail "program did not end after saving"
wait "$APP_PID" || true
APP_PID=
[ "$(ini_get "$INI" System AktProfil)" = Erster ] || fail "AktProfil"
[ "$(ini_get "$INI" Erster Lines)" = 1 ] || fail "plan not saved"
[ "$(ini_get "$INI" System Profil1)" = Erster ] || fail "profile index"
echo "close without a name: asks, Abbruch keeps the window, Ja saves"

# "Nein" closes without saving.
printf '[System]\nFirst=1\nZiel=%s\n' "$WORK/ziel.wav" >"$INI"
start_app "^Information\$"
xdotool key Return
find_window "^Sagotron  -  Profil: \$" || fail "no main window"
MAIN=$WIN
menu_key e n
WAIT_MAX=30 wait_for xdotool search --name "^Sagotron - Neuer Eintrag\$" \
    >/dev/null || fail "no entry dialog"
xdotool key space Return
WAIT_MAX=30 wait_for window_gone "^Sagotron - Neuer Eintrag\$" || fail "entry dialog stays"
question
xdotool key n
WAIT_MAX=30 wait_for ended || fail "Nein did not end the program"
wait "$APP_PID" || true
APP_PID=
[ -z "$(ini_get "$INI" System AktProfil)" ] || fail "Nein saved a profile"
echo "close without a name: Nein ends without saving"
echo "1 passed, 0 failed"
