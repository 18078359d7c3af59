#!/usr/bin/env bash
# The real program's tray symbol and notifications, seen by stand-ins for the
# desktop's tray watcher and notification service on a private session bus
# (desktop_services.py). The clock runs 600 times as fast from Wednesday
# 12:00; the office announcement is missing at first, so every tick's copy
# fails: one notification in the hour that follows, and one more when the
# file is there and the copy works again; that file is not in the format the
# answering machine plays, which is told once more. "Beenden" in the tray's
# menu runs the close sequence. A second run tells the end of a switch-now.
set -euo pipefail
BIN=$1
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/lib.sh"
for tool in faketime dbus-run-session; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool fehlt" >&2; exit 77; }
done
/usr/bin/python3 -c 'from gi.repository import Gio' 2>/dev/null ||
    { echo "SKIP: python3-gi fehlt" >&2; exit 77; }

[ -n "${TRAY_SESSION:-}" ] || { run_in_session TRAY_SESSION "$0" "$@"; exit $?; }

cleanup_more() { [ -n "${SVC_PID:-}" ] && kill "$SVC_PID" 2>/dev/null || true; }
make_work APP_PID
fail() {
    echo "FAIL: $*" >&2
    cat "$WORK/bus.log" "$WORK/out.log" >&2 || true
    exit 1
}
svc() { /usr/bin/python3 "$HERE/desktop_services.py" "$@"; }
notes() { grep -c '^notify ' "$WORK/bus.log" || true; }
tooltip_is() { [ "$(svc tooltip 2>/dev/null)" = "$1" ]; }
tooltip_starts() { [[ "$(svc tooltip 2>/dev/null)" == "$1"* ]]; }

svc serve "$WORK/bus.log" &
SVC_PID=$!
wait_for grep -qs '^ready' "$WORK/bus.log" || fail "stand-in services did not start"

cp "$BIN" "$WORK/sagotron"
printf 'EIGENE' >"$WORK/ziel.wav"
write_plan_ini "$WORK/Sagotron.INI" "$WORK/ziel.wav" Werktag 0111110 08:00 17:59 "$WORK/buero.wav"
sed -i '/^\[System\]/a ZielFormat=WAV PCM_16 8000 1' "$WORK/Sagotron.INI"

start_xvfb
faketime -f "@2026-12-23 12:00:00 x600" "$WORK/sagotron" >"$WORK/out.log" 2>&1 &
APP_PID=$!
wait_for grep -qs '^item ' "$WORK/bus.log" || fail "no tray item registered"

FEHL="Kopie von buero.wav fehlgeschlagen (Ansage nicht vorhanden) – neuer Versuch jede Minute"
wait_for tooltip_is "$FEHL" || fail "tooltip: '$(svc tooltip)'"
FEHL_AB=$(date +%s%3N)
ICON_FEHL=$(svc icon)
# The main menu's texts and letters, each letter once.
menu=$(svc menu)
[ "$menu" = "Fenster _zeigen
Ansage sofort _wechseln...
S_ofortansage beenden (aus)
_Beenden" ] || fail "menu: $menu"
echo "tray: tooltip, menu"

# An hour of fake time is 6 s here; every tick of it fails. 66 minutes
# from the first failure seen.
rest=$((FEHL_AB + 6600 - $(date +%s%3N)))
[ "$rest" -le 0 ] || sleep "$((rest / 1000)).$(printf %03d $((rest % 1000)))"
[ "$(notes)" = 1 ] || fail "$(notes) notifications in the failing hour"
grep -qxF "notify $FEHL" "$WORK/bus.log" || fail "notification text"
echo "one notification in an hour of failing copies"

# Made aside and moved in whole, so no tick copies half of it.
/usr/bin/python3 -c 'import sys, wave
w = wave.open(sys.argv[1], "wb"); w.setnchannels(2); w.setsampwidth(2); w.setframerate(44100)
w.writeframes(bytes(4 * 4410)); w.close()' "$WORK/neu.wav"
mv "$WORK/neu.wav" "$WORK/buero.wav"
# Its problems first, then what plays.
wait_for tooltip_is "falsches Format: buero.wav · Klangproblem: buero.wav · Jetzt: buero.wav (Mo-Fr 08:00-17:59)" ||
    fail "after the copy: '$(svc tooltip)'"
wait_for grep -qxF "notify Kopie von buero.wav wieder gelungen" "$WORK/bus.log" ||
    fail "no notification of the recovery"
wait_for grep -q "^notify buero.wav passt nicht zum Anrufbeantworter: " "$WORK/bus.log" ||
    fail "no notification of the format"
wait_for grep -qxF "notify buero.wav: Die Ansage ist still (unter −60 LUFS). Anrufer hören nichts." "$WORK/bus.log" ||
    fail "no notification of the silence"
[ "$(svc icon)" != "$ICON_FEHL" ] || fail "the icon still shows the failure"
sleep 2
[ "$(notes)" = 4 ] || fail "$(notes) notifications after the recovery"
echo "one more when the copy works again, one for its format, one for its silence"

find_window "Sagotron  -  Profil: Werktag" --pid "$APP_PID" || fail "main window"
svc activate
wait_for test "$(xdotool getwindowfocus 2>/dev/null)" = "$WIN" || fail "a click does not raise the window"

svc click "_Beenden"
wait_for eval '! kill -0 "$APP_PID" 2>/dev/null' || fail "Beenden in the tray menu does not end"
wait "$APP_PID" || true
APP_PID=
[ -n "$(ini_get "$WORK/Sagotron.INI" System Width0)" ] || fail "no close sequence"
echo "tray click raises the window; Beenden runs the close sequence"

# A switch-now whose end comes a few minutes after the start is told of when
# the tick ends it.
printf 'FEIER' >"$WORK/feier.wav"
sed -i "/^\[System\]/a SofortAnsage=\"$WORK/feier.wav\"\nSofortSeit=23.12.2026 12:00\nSofortBis=23.12.2026 12:03" \
    "$WORK/Sagotron.INI"
faketime -f "@2026-12-23 12:00:30 x120" "$WORK/sagotron" >>"$WORK/out.log" 2>&1 &
APP_PID=$!
wait_for grep -qxF "notify Sofortansage feier.wav beendet – der Plan schaltet wieder" "$WORK/bus.log" ||
    fail "no notification of the switch-now's end"
echo "the end of a switch-now is told"
sed -n "s/^notify /notification: /p" "$WORK/bus.log"
echo "1 passed, 0 failed"
