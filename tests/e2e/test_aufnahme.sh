#!/usr/bin/env bash
# Recording an announcement on the real program under Xvfb, with SDL's disk
# driver as the microphone: Alt+N in the entry dialog, record, stop, save.
# The new file lies beside the target in the machine's format, without the
# silence around the tone, and nothing else is left; a second run of the
# program copies it to the target byte for byte. A third one, ended in the
# middle of a recording, leaves nothing.
set -euo pipefail
BIN=$1
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/lib.sh"
need faketime python3

make_work
week_of_original "$BIN"
# The microphone: 16-bit mono at 48 kHz, a second of silence, two seconds
# of a 440 Hz tone, a second of silence (then the driver gives silence).
python3 - "$WORK/mikrofon.raw" <<'PY'
import math, struct, sys
rate = 48000
with open(sys.argv[1], "wb") as f:
    for i in range(4 * rate):
        v = 3000 * math.sin(2 * math.pi * 440 * i / rate) if rate <= i < 3 * rate else 0
        f.write(struct.pack("<h", int(v)))
PY

# SDL's capture thread runs while the program (under faketime or not)
# records; Alt+A that came before the window had the focus is given again.
recording() {
    local p
    for p in $(pgrep -f "$WORK/sagotron"); do
        cat /proc/"$p"/task/*/comm 2>/dev/null | grep -q '^SDLAudioC' && return 0
    done
    return 1
}
not_recording() { ! recording; }
start_recording() {
    local _
    for _ in 1 2 3; do
        sleep 0.5
        xdotool windowfocus --sync "$1" 2>/dev/null || true
        xdotool key --clearmodifiers alt+a
        WAIT_MAX=5 wait_for recording && return 0
    done
    fail "not recording"
}

start_xvfb
export XDG_CONFIG_HOME="$WORK/config"
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILEIN="$WORK/mikrofon.raw" SDL_DISKAUDIOFILE="$WORK/aus.raw" \
    faketime -f "@2026-12-23 12:00:10 x20" "$WORK/sagotron" >"$WORK/out.log" 2>&1 &
APP_PID=$!
find_window "^Sagotron  -  Profil: Woche\$" --pid "$APP_PID" || fail "no main window"
MAIN=$WIN
WAIT_MAX=30 wait_for cmp -s "$WORK/ziel.wav" "$WORK/ziel.wav.Original" || fail "no first switch"

menu_key e b
find_window "^Sagotron - Neuer Eintrag\$" --pid "$APP_PID" || fail "no entry dialog"
DLG=$WIN
xdotool windowfocus --sync "$DLG" 2>/dev/null || true
xdotool key --clearmodifiers alt+n
find_window "^Sagotron - Ansage aufnehmen\$" --pid "$APP_PID" || fail "no recording dialog"
REC=$WIN
start_recording "$REC"
# At least the four seconds of the microphone file, on any clock.
sleep 6
xdotool windowfocus --sync "$REC" 2>/dev/null || true
xdotool key --clearmodifiers alt+p
# Stopped, SDL's thread is gone.
WAIT_MAX=10 wait_for not_recording || fail "SDL's capture thread still runs after Stopp"
xdotool key --clearmodifiers alt+s
WAIT_MAX=30 wait_for sh -c "! xdotool search --pid $APP_PID --name '^Sagotron - Ansage aufnehmen\$' >/dev/null" ||
    fail "recording dialog still open"
[ -f "$WORK/Aufnahme.wav" ] || fail "no Aufnahme.wav beside the target: $(ls -A "$WORK")"

eval "$(xdotool getwindowgeometry --shell "$DLG")"
xdotool mousemove $((X + 59)) $((Y + 204)) click 1 # OK
WAIT_MAX=30 wait_for sh -c "! xdotool search --pid $APP_PID --name '^Sagotron - Neuer Eintrag\$' >/dev/null" ||
    fail "entry dialog still open (a question about the recording?)"
WIN=$MAIN
WAIT_MAX=30 wait_for close_by_menu || fail "program did not close"
wait "$APP_PID" || true
APP_PID=
[ "$(ini_get "$WORK/Sagotron.INI" Woche Ansage0)" = "\"$WORK/Aufnahme.wav\"" ] ||
    fail "entry holds '$(ini_get "$WORK/Sagotron.INI" Woche Ansage0)'"
# Nothing but the recording was left behind.
ls -A "$WORK" | grep -q '^\.sagotron' && fail "left behind: $(ls -A "$WORK")"

# 8 kHz mono 16 bit as the original, two seconds of tone and a quarter of
# a second on each side.
python3 - "$WORK/Aufnahme.wav" <<'PY' || fail "recording not as expected"
import sys, wave
with wave.open(sys.argv[1]) as w:
    rate, ch, bits, n = w.getframerate(), w.getnchannels(), w.getsampwidth() * 8, w.getnframes()
print(f"{rate} Hz, {ch} channel(s), {bits} bit, {n / rate:.3f} s")
assert (rate, ch, bits) == (8000, 1, 16)
assert abs(n / rate - 2.5) <= 0.05
PY

# A second run plays the recording to the target.
cp "$WORK/ziel.wav.Original" "$WORK/ziel.wav"
faketime -f "@2026-12-23 12:00:10 x20" "$WORK/sagotron" >>"$WORK/out.log" 2>&1 &
APP_PID=$!
find_window "^Sagotron  -  Profil: Woche\$" --pid "$APP_PID" || fail "no main window the second time"
MAIN=$WIN
WAIT_MAX=30 wait_for cmp -s "$WORK/ziel.wav" "$WORK/Aufnahme.wav" || fail "target does not hold the recording"
WIN=$MAIN
WAIT_MAX=30 wait_for close_by_menu || fail "program did not close the second time"
wait "$APP_PID" || true
APP_PID=

# The program ended by SIGTERM in the middle of a recording: it closes as
# from its menu, and no file of the recording is left.
vorher=$(ls -A "$WORK" | sort)
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILEIN="$WORK/mikrofon.raw" SDL_DISKAUDIOFILE="$WORK/aus.raw" \
    "$WORK/sagotron" >>"$WORK/out.log" 2>&1 &
APP_PID=$!
find_window "^Sagotron  -  Profil: Woche\$" --pid "$APP_PID" || fail "no main window the third time"
menu_key e b
find_window "^Sagotron - Neuer Eintrag\$" --pid "$APP_PID" || fail "no entry dialog the third time"
xdotool windowfocus --sync "$WIN" 2>/dev/null || true
xdotool key --clearmodifiers alt+n
find_window "^Sagotron - Ansage aufnehmen\$" --pid "$APP_PID" || fail "no recording dialog the third time"
start_recording "$WIN"
kill -TERM "$APP_PID"
WAIT_MAX=30 wait_for sh -c "! kill -0 $APP_PID 2>/dev/null" || fail "SIGTERM did not end the program"
APP_PID=
[ "$(ls -A "$WORK" | sort)" = "$vorher" ] || fail "left behind: $(ls -A "$WORK")"
[ "$(ini_get "$WORK/Sagotron.INI" Woche Ansage0)" = "\"$WORK/Aufnahme.wav\"" ] ||
    fail "the entry changed: '$(ini_get "$WORK/Sagotron.INI" Woche Ansage0)'"
echo "2 passed, 0 failed"
