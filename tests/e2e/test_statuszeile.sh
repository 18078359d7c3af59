#!/usr/bin/env bash
# The status line of the real program as a screen reader reads it (AT-SPI),
# after the start and after a switch: the clock runs ten times as fast
# from Wednesday 17:58:10 (6 s of real time to the first tick), so the
# start copies the office announcement and the tick after 18:00 the evening
# one.
set -euo pipefail
BIN=$1
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/lib.sh"
command -v faketime >/dev/null || { echo "SKIP: faketime fehlt" >&2; exit 77; }
[ -n "${A11Y_SESSION:-}" ] || { run_in_a11y_session "$0" "$@"; exit $?; }

make_work

cp "$BIN" "$WORK/sagotron"
printf 'BUERO' >"$WORK/buero.wav"
printf 'ABEND' >"$WORK/abend.wav"
printf 'EIGENE' >"$WORK/ziel.wav"
write_plan_ini "$WORK/Sagotron.INI" "$WORK/ziel.wav" Werktag \
    0111110 08:00 17:59 "$WORK/buero.wav" \
    0111110 18:00 23:59 "$WORK/abend.wav"

start_xvfb

# The accessibility bus up before the program starts, so that the first
# reading comes before the first tick.
WAIT_MAX=1 atspi_read window >/dev/null 2>&1 || true
faketime -f "@2026-12-23 17:58:10 x10" "$WORK/sagotron" >"$WORK/out.log" 2>&1 &
APP_PID=$!

# Right after the start, before any tick: the start's own step has copied
# the office announcement. The target is no sound file, so until the first
# tick the line also says that formats cannot be checked.
status=$(A11Y_EXPECT="Jetzt: buero.wav (Mo-Fr 08:00-17:59) · ab Mi 18:00 Uhr: abend.wav · Format nicht prüfbar" \
    atspi_read status) || fail "after the start: '${status:-}'"
[ "$(cat "$WORK/ziel.wav")" = BUERO ] || fail "target does not hold buero.wav"
echo "after the start: buero.wav, next abend.wav"

WAIT_MAX=90 A11Y_EXPECT="Jetzt: abend.wav (Mo-Fr 18:00-23:59) · ab Do 08:00 Uhr: buero.wav" \
    atspi_read status >/dev/null || fail "after the switch"
[ "$(cat "$WORK/ziel.wav")" = ABEND ] || fail "target does not hold abend.wav"
echo "after the switch: abend.wav, next Do 08:00 buero.wav"
echo "1 passed, 0 failed"
