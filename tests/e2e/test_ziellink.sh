#!/usr/bin/env bash
# A symbolic link put at the target path while the real program runs is never
# written through: the clock runs 20 times as fast from Monday 12:17:10; the
# start copies a.wav, then the target is replaced by a link to another file,
# and the plan's change to b.wav at 12:20 fails and says so in the status
# line (read over AT-SPI) instead of writing into that file.
set -euo pipefail
BIN=$1
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/lib.sh"
command -v faketime >/dev/null || { echo "SKIP: faketime fehlt" >&2; exit 77; }
[ -n "${A11Y_SESSION:-}" ] || { run_in_a11y_session "$0" "$@"; exit $?; }

make_work

cp "$BIN" "$WORK/sagotron"
printf 'A' >"$WORK/a.wav"
printf 'B' >"$WORK/b.wav"
printf 'EIGENE' >"$WORK/ziel.wav"
printf 'OPFER' >"$WORK/opfer.txt"
write_plan_ini "$WORK/Sagotron.INI" "$WORK/ziel.wav" Immer \
    1111111 00:00 12:19 "$WORK/a.wav" \
    1111111 12:20 23:59 "$WORK/b.wav"

start_xvfb

faketime -f "@2026-12-21 12:17:10 x20" "$WORK/sagotron" >"$WORK/out.log" 2>&1 &
APP_PID=$!

holds_a() { [ "$(cat "$WORK/ziel.wav")" = A ]; }
WAIT_MAX=60 wait_for holds_a || fail "the start did not copy a.wav"
# Three minutes of the faked clock (9 s real time) remain before the tick
# that brings b.wav; the link must be there by then.
ln -sf "$WORK/opfer.txt" "$WORK/ziel.wav.neu"
mv -T "$WORK/ziel.wav.neu" "$WORK/ziel.wav"
echo "link planted at the target"

WAIT_MAX=180 A11Y_EXPECT="Kopie von b.wav fehlgeschlagen (Zieldatei ist eine Verknüpfung) – neuer Versuch jede Minute" \
    atspi_read status >/dev/null || fail "status line: '$(atspi_read status || true)'"
[ "$(cat "$WORK/opfer.txt")" = OPFER ] || fail "the announcement was written through the link"
[ -L "$WORK/ziel.wav" ] || fail "the link was replaced"
echo "the copy failed and says so; the linked file is untouched"
echo "1 passed, 0 failed"
