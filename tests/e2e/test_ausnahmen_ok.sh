#!/usr/bin/env bash
# Exceptions confirmed with OK are in the settings file at once: the real
# program under Xvfb removes an expired exception in the exceptions dialog,
# OK, and is then killed with SIGKILL, which saves nothing. The file must
# already hold the list without the expired one.
set -euo pipefail
BIN=$1
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/lib.sh"
command -v xdotool >/dev/null || { echo "SKIP: xdotool fehlt" >&2; exit 77; }

make_work
KILL_SIGNAL=KILL
cp "$BIN" "$WORK/sagotron"
printf 'ANSAGE' >"$WORK/ansage.wav"
printf 'FEIER' >"$WORK/feier.wav"
printf 'EIGENE' >"$WORK/ziel.wav"
write_plan_ini "$WORK/Sagotron.INI" "$WORK/ziel.wav" Woche \
    1111111 00:00 23:59 "$WORK/ansage.wav"
cat >>"$WORK/Sagotron.INI" <<INI
Ausnahmen=2
AVon0=24.12.2020
ABis0=26.12.2020
AAnsage0="$WORK/feier.wav"
AName0="Weihnachten 2020"
AVon1=24.12.2099
ABis1=26.12.2099
AAnsage1="$WORK/feier.wav"
AName1="Weihnachten 2099"
INI

start_xvfb
export XDG_CONFIG_HOME="$WORK/config"
window_gone() { ! xdotool search --name "$1" >/dev/null 2>&1; }

"$WORK/sagotron" >"$WORK/out.log" 2>&1 &
APP_PID=$!
find_window "^Sagotron  -  Profil: Woche\$" || fail "no main window"
menu_key e a
find_window "^Sagotron - Ausnahmen\$" || fail "no exceptions dialog"
DLG=$WIN
xdotool windowfocus --sync "$DLG" 2>/dev/null || true
xdotool key --clearmodifiers alt+a # "Abgelaufene entfernen"
sleep 0.5
xdotool mousemove --window "$DLG" 460 268 click 1 # "OK"
WAIT_MAX=30 wait_for window_gone "^Sagotron - Ausnahmen\$" || fail "exceptions dialog stays"

saved() { [ "$(ini_get "$WORK/Sagotron.INI" Woche Ausnahmen)" = 1 ]; }
WAIT_MAX=10 wait_for saved || fail "exceptions not saved on OK: $(grep -c '^AName' "$WORK/Sagotron.INI") names in the file"
[ "$(ini_get "$WORK/Sagotron.INI" Woche AName0)" = '"Weihnachten 2099"' ] ||
    fail "the wrong exception was kept: $(ini_get "$WORK/Sagotron.INI" Woche AName0)"
kill -KILL "$APP_PID"
wait "$APP_PID" 2>/dev/null || true
APP_PID=
[ "$(ini_get "$WORK/Sagotron.INI" Woche Ausnahmen)" = 1 ] || fail "lost after SIGKILL"
echo "1 passed, 0 failed"
