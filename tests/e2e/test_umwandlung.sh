#!/usr/bin/env bash
# An announcement the answering machine cannot play, chosen through the entry
# dialog of the real program under Xvfb: the machine's own announcement (the
# target's original) is 8 kHz mono, the new one 44.1 kHz stereo. The dialog
# asks, Ja converts, and the target then holds the converted file, read back
# with libsndfile: 8000 Hz, mono, 16-bit PCM.
set -euo pipefail
BIN=$1
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/lib.sh"
need faketime python3

make_work
# The plan plays the machine's own announcement all week; the entry dialog
# then takes the new one for it.
week_of_original "$BIN"
wav_tone 44100 2 "$WORK/gross.wav"

start_xvfb
export XDG_CONFIG_HOME="$WORK/config"
# Ticks every 3 s of real time.
faketime -f "@2026-12-23 12:00:10 x20" "$WORK/sagotron" >"$WORK/out.log" 2>&1 &
APP_PID=$!
find_window "^Sagotron  -  Profil: Woche\$" --pid "$APP_PID" || fail "no main window"
MAIN=$WIN
WAIT_MAX=30 wait_for cmp -s "$WORK/ziel.wav" "$WORK/ziel.wav.Original" || fail "no first switch"
[ "$(ini_get "$WORK/Sagotron.INI" System ZielFormat)" = "WAV PCM_16 8000 1" ] ||
    fail "reference not stored: '$(ini_get "$WORK/Sagotron.INI" System ZielFormat)'"

# "Einträge" > "Bearbeiten..." on the first entry.
menu_key e b
find_window "^Sagotron - Neuer Eintrag\$" --pid "$APP_PID" || fail "no entry dialog"
DLG=$WIN
choose_announcement "$WORK/gross.wav"
xdotool mousemove $((X + 59)) $((Y + 204)) click 1 # OK
find_window "^Bestätigen\$" --pid "$APP_PID" || fail "no question"
xdotool windowfocus --sync "$WIN" 2>/dev/null || true
xdotool key j

NEU="$WORK/gross (8000 Hz Mono).wav"
WAIT_MAX=60 wait_for test -f "$NEU" || fail "no converted file"
WAIT_MAX=60 wait_for cmp -s "$WORK/ziel.wav" "$NEU" || fail "target does not hold the converted file"

# Read back with libsndfile itself.
python3 - "$WORK/ziel.wav" <<'PY' || fail "target not 8000 Hz mono PCM 16"
import ctypes, ctypes.util, sys
class SF_INFO(ctypes.Structure):
    _fields_ = [("frames", ctypes.c_int64), ("samplerate", ctypes.c_int), ("channels", ctypes.c_int),
                ("format", ctypes.c_int), ("sections", ctypes.c_int), ("seekable", ctypes.c_int)]
lib = ctypes.CDLL(ctypes.util.find_library("sndfile") or "libsndfile.so.1")
lib.sf_open.restype = ctypes.c_void_p
info = SF_INFO()
f = lib.sf_open(sys.argv[1].encode(), 0x10, ctypes.byref(info))
assert f, "not readable"
lib.sf_close(ctypes.c_void_p(f))
print("target:", info.samplerate, "Hz,", info.channels, "channel(s), format", hex(info.format),
      info.frames, "frames")
assert info.samplerate == 8000 and info.channels == 1 and info.format == 0x010002
assert abs(info.frames - 4000) <= 4
PY
# The entry names the converted file; the chosen one is left as it was.
WIN=$MAIN
WAIT_MAX=30 wait_for close_by_menu || fail "program did not close"
wait "$APP_PID" || true
APP_PID=
[ "$(ini_get "$WORK/Sagotron.INI" Woche Ansage0)" = "\"$NEU\"" ] ||
    fail "entry holds '$(ini_get "$WORK/Sagotron.INI" Woche Ansage0)'"
[ "$(wc -c <"$WORK/gross.wav")" -eq $((44100 / 2 * 4 + 44)) ] || fail "chosen announcement changed"
echo "1 passed, 0 failed"
