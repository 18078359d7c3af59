#!/usr/bin/env bash
# A problem leads the status line of the real program, read as a screen
# reader reads it (AT-SPI): the answering machine plays 8 kHz mono (the
# target's original), the announcement due now is 44.1 kHz stereo with a
# long name. The line starts with "falsches Format: ..." before what plays
# now and next, however narrow the window; the grid's row says that it plays
# now and why it would not play, in words a screen reader reads.
set -euo pipefail
BIN=$1
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/lib.sh"
command -v faketime >/dev/null || { echo "SKIP: faketime fehlt" >&2; exit 77; }
command -v python3 >/dev/null || { echo "SKIP: python3 fehlt" >&2; exit 77; }
[ -n "${A11Y_SESSION:-}" ] || { run_in_a11y_session "$0" "$@"; exit $?; }

make_work

cp "$BIN" "$WORK/sagotron"
NEU=neu_aufgenommen_44k_stereo.wav
wav_tone 8000 1 "$WORK/ziel.wav.Original" 1
wav_tone 44100 2 "$WORK/$NEU" 1
wav_tone 8000 1 "$WORK/abend.wav" 1
cp "$WORK/ziel.wav.Original" "$WORK/ziel.wav"
write_plan_ini "$WORK/Sagotron.INI" "$WORK/ziel.wav" Werktag \
    0111110 14:00 15:58 "$WORK/$NEU" \
    0111110 15:59 23:59 "$WORK/abend.wav"

start_xvfb
export XDG_CONFIG_HOME="$WORK/config"
faketime -f "@2026-12-23 14:00:10 x5" "$WORK/sagotron" >"$WORK/out.log" 2>&1 &
APP_PID=$!

status=$(A11Y_EXPECT="falsches Format: $NEU · Jetzt: $NEU (Mo-Fr 14:00-15:58) · ab Mi 15:59 Uhr: abend.wav" \
    atspi_read status) || fail "status line: '${status:-}'"
echo "status line: the problem first"
mark=$(atspi_read mark 0) || fail "no mark of the first row"
case "$mark" in
"Spielt jetzt"$'\n'"falsches Format: Die Ansage hat 44100 Hz, Stereo"*) ;;
*) fail "mark of the first row: '$mark'" ;;
esac
mark=$(atspi_read mark 1) || fail "no mark of the second row"
[ -z "$mark" ] || fail "mark of the second row: '$mark'"
echo "grid: the row playing now and its problem, in words"
echo "1 passed, 0 failed"
