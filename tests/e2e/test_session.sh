#!/usr/bin/env bash
# The end of a session and a second start: SIGTERM, SIGHUP and SIGINT sent to
# the program itself save like a close (the plan edited since the start
# included) and end it with status 0, also while a dialog is open; a second
# program on the same settings file says so and leaves the file alone; the
# lock of a killed program is taken over. An edit is written without a
# close; a bad value that a start reported is saved by the close.
set -euo pipefail
BIN=$1
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/lib.sh"

KILL_SIGNAL=KILL
make_work APP_PID SECOND_PID
fail() { echo "FAIL: $*" >&2; [ -f "$INI" ] && cat "$INI" >&2; exit 1; }

cp "$BIN" "$WORK/sagotron"
INI="$WORK/Sagotron.INI"
TITLE="^Sagotron  -  Profil: Werktag\$"
write_ini() {
    write_plan_ini "$INI" "$WORK/ziel.wav" Werktag \
        0111110 08:00 17:59 "$WORK/buero.wav" \
        1000001 00:00 23:59 "$WORK/wochenende.wav"
}

start_xvfb
export XDG_CONFIG_HOME="$WORK/config"

start_app() {
    "$WORK/sagotron" >>"$WORK/out.log" 2>&1 &
    APP_PID=$!
    find_window "$TITLE" --all --pid "$APP_PID" || fail "window not shown"
}
# Alt+<menu> then <item>; what it did shows in the file afterwards.
menu() {
    menu_key "$1" "$2"
    sleep 0.5
}
# Sends a signal to the program's own process and waits for its end.
end_by() {
    kill "-$1" "$APP_PID"
    local rc=0
    wait "$APP_PID" || rc=$?
    APP_PID=
    [ "$rc" -eq 0 ] || fail "$1: exit status $rc"
}

# Each signal, after an edit the program has not saved yet.
for sig in TERM HUP INT; do
    write_ini
    start_app
    menu e l # "&Einträge" > "&Löschen": the first entry
    end_by "$sig"
    [ "$(ini_get "$INI" Werktag Lines)" = 1 ] || fail "$sig: edited plan not saved"
    [ "$(ini_get "$INI" Werktag Ansage0)" = "\"$WORK/wochenende.wav\"" ] || fail "$sig: Ansage0"
    [ "$(ini_get "$INI" System AktProfil)" = Werktag ] || fail "$sig: AktProfil"
    [ "$(ini_get "$INI" System Ziel)" = "$WORK/ziel.wav" ] || fail "$sig: Ziel"
    [ -n "$(ini_get "$INI" System Width2)" ] || fail "$sig: widths"
    [ -n "$(ini_get "$INI" System PlaceNormPosR)" ] || fail "$sig: placement"
    [ ! -e "$INI.lock" ] || fail "$sig: lock left behind"
    echo "SIG$sig saved and ended with 0"
done

# A signal while a modal dialog is open (the about box).
write_ini
start_app
menu e l
menu h o
WAIT_MAX=30 wait_for xdotool search --all --pid "$APP_PID" --name " Info\$" >/dev/null || fail "no about box"
end_by TERM
[ "$(ini_get "$INI" Werktag Lines)" = 1 ] || fail "dialog open: plan not saved"
[ ! -e "$INI.lock" ] || fail "dialog open: lock left behind"
echo "SIGTERM with a dialog open saved and ended with 0"

# An edit of a named profile is in the file before any close: a program
# killed afterwards (a crash, a power cut) has lost nothing.
lines_are() { [ "$(ini_get "$INI" Werktag Lines)" = "$1" ]; }
write_ini
start_app
menu e l
WAIT_MAX=20 wait_for lines_are 1 || fail "edit not written without a close"
[ "$(ini_get "$INI" Werktag Ansage0)" = "\"$WORK/wochenende.wav\"" ] || fail "edit: Ansage0"
kill -KILL "$APP_PID"
wait "$APP_PID" 2>/dev/null || true
APP_PID=
lines_are 1 || fail "edit lost with the kill"
echo "an edit is in the file at once"

# A bad value that the start reported is written as loaded (00:00) by the
# close, so its box does not come back at the next start.
write_plan_ini "$INI" "$WORK/ziel.wav" Werktag 0111110 25:00 17:59 "$WORK/buero.wav"
"$WORK/sagotron" >>"$WORK/out.log" 2>&1 &
APP_PID=$!
WAIT_MAX=60 wait_for answer Fehler || fail "bad value: no box at the first start"
find_window "$TITLE" --all --pid "$APP_PID" || fail "bad value: window not shown"
end_by TERM
[ "$(ini_get "$INI" Werktag Start0)" = '"00:00"' ] || fail "bad value: Start0 not written"
start_app
sleep 1
[ -z "$(box_of_app Fehler)" ] || fail "bad value: the box came back"
end_by TERM
echo "a bad value is saved by the close and not reported again"

# A second start on the same settings file.
write_ini
start_app
cp "$INI" "$WORK/before.ini"
"$WORK/sagotron" >>"$WORK/out.log" 2>&1 &
SECOND_PID=$!
WAIT_MAX=60 wait_for xdotool search --all --pid "$SECOND_PID" --name "^Information\$" >/dev/null ||
    fail "no message from the second start"
BOX=$(xdotool search --all --limit 1 --pid "$SECOND_PID" --name "^Information\$")
[ -z "$(xdotool search --all --pid "$SECOND_PID" --name "$TITLE" 2>/dev/null)" ] ||
    fail "second start opened a main window"
answer_box() {
    xdotool windowfocus --sync "$BOX" 2>/dev/null || true
    xdotool key Return
    sleep 0.3
    ! kill -0 "$SECOND_PID" 2>/dev/null
}
WAIT_MAX=30 wait_for answer_box || fail "second start did not end"
rc=0
wait "$SECOND_PID" || rc=$?
SECOND_PID=
[ "$rc" -eq 0 ] || fail "second start: exit status $rc"
cmp -s "$INI" "$WORK/before.ini" || fail "second start touched the settings file"
kill -0 "$APP_PID" || fail "the first program ended"
echo "second start refused"

# The lock of a killed program does not keep the next one out.
kill -KILL "$APP_PID"
wait "$APP_PID" 2>/dev/null || true
APP_PID=
[ -e "$INI.lock" ] || fail "no lock file beside the settings"
start_app
end_by TERM
echo "stale lock taken over"
echo "1 passed, 0 failed"
