#!/usr/bin/env bash
# Two lines on one PC: two programs started with "--ordner", each with its
# own settings file, target, lock, bus name, tray item and caption, side by
# side on a private session bus under Xvfb. Each is switched by "--sofort --ordner"
# without touching the other; "--status --alle" lists both, and the one that
# was killed is CRITICAL. A folder that is not there is made at the first
# start; one that cannot be is refused with the reason.
set -euo pipefail
BIN=$1
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/lib.sh"
for tool in faketime dbus-run-session gdbus; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool fehlt" >&2; exit 77; }
done
/usr/bin/python3 -c 'from gi.repository import Gio' 2>/dev/null ||
    { echo "SKIP: python3-gi fehlt" >&2; exit 77; }

[ -n "${LINIEN_SESSION:-}" ] || { run_in_session LINIEN_SESSION "$0" "$@"; exit $?; }

cleanup_more() { [ -n "${SVC_PID:-}" ] && kill "$SVC_PID" 2>/dev/null || true; }
make_work A_PID B_PID C_PID APP_PID
fail() {
    echo "FAIL: $*" >&2
    cat "$WORK/a.log" "$WORK/b.log" "$WORK/bus.log" >&2 2>/dev/null || true
    exit 1
}
export TZ=UTC LC_ALL=C.UTF-8
FAKELIB=$(ls /usr/lib/*/faketime/libfaketime.so.1 2>/dev/null | head -n1)
[ -n "$FAKELIB" ] || { echo "SKIP: libfaketime fehlt" >&2; exit 77; }
export FAKETIME="@2026-12-23 12:00:00"
svc() { /usr/bin/python3 "$HERE/desktop_services.py" "$@"; }
# The bus name as the README derives it: the folder's canonical path without
# the final '/', its SHA-256, the first 16 hex digits.
dienst() { printf 'de.lumeno.Sagotron.Linie_%s' "$(printf '%s' "$(realpath "$1")" | sha256sum | cut -c1-16)"; }
namen() {
    gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
        --method org.freedesktop.DBus.ListNames
}
on_bus() { namen | grep -q "'$1'"; }

svc serve "$WORK/bus.log" &
SVC_PID=$!
wait_for grep -qs '^ready' "$WORK/bus.log" || fail "stand-in services did not start"

cp "$BIN" "$WORK/sagotron"
A="$WORK/linie a"
B="$WORK/Zweite Linie ä"
mkdir -p "$A" "$B"
for f in buero feier abend; do wav_tone 8000 1 "$WORK/$f.wav"; done
# Tell the tones apart by their length.
wav_tone 8000 1 "$WORK/feier.wav" 0.7
wav_tone 8000 1 "$WORK/abend.wav" 0.9
write_plan_ini "$A/Sagotron.INI" "$A/ziel.wav" Werktag 1111111 00:00 23:59 "$WORK/buero.wav"
write_plan_ini "$B/Sagotron.INI" "$B/ziel.wav" Werktag 1111111 00:00 23:59 "$WORK/buero.wav"
sed -i '/^\[System\]/a ZielFormat=WAV PCM_16 8000 1' "$A/Sagotron.INI" "$B/Sagotron.INI"
sed -i '/^\[System\]/a Name=Empfang' "$B/Sagotron.INI"

start_xvfb
LD_PRELOAD=$FAKELIB "$WORK/sagotron" --ordner "$A" >"$WORK/a.log" 2>&1 &
A_PID=$!
# Another spelling of the folder: relative, with a trailing slash.
(cd "$WORK" && LD_PRELOAD=$FAKELIB exec ./sagotron --ordner "Zweite Linie ä/" >"$WORK/b.log" 2>&1) &
B_PID=$!
wait_for cmp -s "$A/ziel.wav" "$WORK/buero.wav" || fail "line a does not switch"
wait_for cmp -s "$B/ziel.wav" "$WORK/buero.wav" || fail "line b does not switch"
wait_for on_bus "$(dienst "$A")" || fail "line a not on the bus as $(dienst "$A"): $(namen)"
wait_for on_bus "$(dienst "$B")" || fail "line b not on the bus as $(dienst "$B"): $(namen)"
! on_bus de.lumeno.Sagotron || fail "a line took the default line's name"
[ -f "$A/Sagotron.INI.lock" ] && [ -f "$B/Sagotron.INI.lock" ] || fail "a line has no lock of its own"
echo "two lines: own targets, locks and bus names"

# Each tray item names its line: by its Name, else by its folder.
tips() { svc tooltips 2>/dev/null; }
both_named() {
    local t
    t=$(tips)
    [[ "$t" == *"Empfang – Jetzt: buero.wav"* ]] && [[ "$t" == *"linie a – Jetzt: buero.wav"* ]]
}
wait_for both_named || fail "tooltips: $(tips)"
echo "tray: each tooltip names its line"
captions() { xdotool search --name '^Sagotron' getwindowname %@ 2>/dev/null || true; }
find_window "^Sagotron  -  Profil: Werktag  -  linie a\$" || fail "caption of line a: $(captions)"
find_window "^Sagotron  -  Profil: Werktag  -  Empfang\$" || fail "caption of line b: $(captions)"
echo "windows: each caption names its line"

# Switched line by line; the other keeps its announcement and its file.
cp "$B/Sagotron.INI" "$WORK/b-vorher.ini"
"$WORK/sagotron" --sofort "$WORK/feier.wav" --ordner "$A" || fail "--sofort --ordner a"
cmp -s "$A/ziel.wav" "$WORK/feier.wav" || fail "line a did not switch"
cmp -s "$B/ziel.wav" "$WORK/buero.wav" || fail "line b switched with line a"
cmp -s "$B/Sagotron.INI" "$WORK/b-vorher.ini" || fail "line b's settings file changed"
grep -q "^SofortAnsage=\"$WORK/feier.wav\"" "$A/Sagotron.INI" || fail "line a did not keep it"
(cd "$B" && "$WORK/sagotron" --ordner . --sofort ../abend.wav) || fail "--sofort --ordner ."
cmp -s "$B/ziel.wav" "$WORK/abend.wav" || fail "line b did not switch"
cmp -s "$A/ziel.wav" "$WORK/feier.wav" || fail "line a switched with line b"
"$WORK/sagotron" --planmaessig --ordner "$B" || fail "--planmaessig --ordner b"
cmp -s "$B/ziel.wav" "$WORK/buero.wav" || fail "line b is not back on its plan"
cmp -s "$A/ziel.wav" "$WORK/feier.wav" || fail "line a followed line b back"
# The default line does not run: nothing answers there, nothing is written.
rc=0
"$WORK/sagotron" --sofort "$WORK/feier.wav" 2>"$WORK/err" || rc=$?
[ "$rc" = 3 ] && [ "$(cat "$WORK/err")" = "Sagotron läuft nicht" ] || fail "default line: $rc $(cat "$WORK/err")"
[ ! -e "$WORK/Sagotron.INI" ] || fail "the default line got a settings file"
echo "--sofort/--planmaessig --ordner: each line on its own"

# Both lines are listed, each with its name and folder; the worst decides.
status_alle() {
    rc=0
    out=$(cd / && LD_PRELOAD=$FAKELIB "$WORK/sagotron" --status --alle 2>"$WORK/err") || rc=$?
}
status_alle
[ "$rc" = 0 ] || fail "--status --alle with both running: exit $rc: $out"
[ "$(printf '%s\n' "$out" | wc -l)" = 2 ] || fail "--status --alle lists: $out"
grep -q "^SAGOTRON OK - linie a ($A/): " <<<"$out" || fail "line a: $out"
grep -q "^SAGOTRON OK - Empfang ($B/): Jetzt: buero.wav" <<<"$out" || fail "line b: $out"
grep -q " | naechster_wechsel=" <<<"$out" || fail "no performance data: $out"

kill -9 "$B_PID"
wait "$B_PID" 2>/dev/null || true
B_PID=
[ -f "$B/Sagotron.INI.lock" ] || fail "the killed line's lock is gone"
status_alle
[ "$rc" = 2 ] || fail "--status --alle with line b killed: exit $rc: $out"
grep -q "^SAGOTRON OK - linie a (" <<<"$out" || fail "line a after the kill: $out"
grep -q "^SAGOTRON CRITICAL - Empfang ($B/): .*Sagotron läuft nicht" <<<"$out" ||
    fail "line b after the kill: $out"
rc=0
(cd / && LD_PRELOAD=$FAKELIB "$WORK/sagotron" --status --ordner "$B" >/dev/null) || rc=$?
[ "$rc" = 2 ] || fail "--status --ordner b after the kill: exit $rc"
rc=0
(cd / && LD_PRELOAD=$FAKELIB "$WORK/sagotron" --status --ordner "$A" >/dev/null) || rc=$?
[ "$rc" = 0 ] || fail "--status --ordner a: exit $rc"
echo "--status --alle: both lines, the killed one CRITICAL, exit 2"

# A folder that is not there is made by the first start, and the line is
# known from then on.
C="$WORK/neu/linie c"
LD_PRELOAD=$FAKELIB "$WORK/sagotron" --ordner "$C" >"$WORK/c.log" 2>&1 &
C_PID=$!
wait_for test -f "$C/Sagotron.INI.lock" || fail "line c's folder was not made"
wait_for on_bus "$(dienst "$C")" || fail "line c not on the bus"
kill "$C_PID"
wait "$C_PID" 2>/dev/null || true
C_PID=
status_alle
[ "$(printf '%s\n' "$out" | wc -l)" = 3 ] || fail "--status --alle after line c: $out"
grep -q "^SAGOTRON [A-Z]* - linie c ($C/): " <<<"$out" || fail "line c: $out"

# One that cannot be made: the reason, in a box and on the error output.
printf 'x' >"$WORK/datei"
LD_PRELOAD=$FAKELIB "$WORK/sagotron" --ordner "$WORK/datei/d" >"$WORK/d.log" 2>&1 &
APP_PID=$!
WAIT_MAX=60 wait_for answer Fehler || fail "no box for a folder that cannot be made"
rc=0
wait "$APP_PID" || rc=$?
APP_PID=
[ "$rc" = 1 ] || fail "a folder that cannot be made: exit $rc"
grep -q "$WORK/datei" "$WORK/d.log" || fail "the reason: $(cat "$WORK/d.log")"
[ "$(cat "$WORK/datei")" = x ] || fail "the file in the way changed"
echo "the line's folder: made at the first start, refused with the reason"
echo "1 passed, 0 failed"
