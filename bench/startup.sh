#!/usr/bin/env bash
# Start to the first painted frame, a close with nothing changed (Alt+D, B to
# the end of the process) and peak resident memory of the real binary under
# Xvfb, each run paired with a run of a minimal Qt window (the pairs
# interleaved, so both see the same load), for a plan of 2 and of 32767
# entries with real announcement files, at two fixed moments (libfaketime):
# Sunday noon, when no entry applies, and Wednesday noon, when all do.
# Prints medians, the reference, the figure and the ratio.
#   bench/startup.sh BUILD_DIR [RUNS]   (needs: cmake --build BUILD_DIR --target benchmarks)
set -euo pipefail
BUILD=${1:?build directory}
RUNS=${2:-7}
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/../tests/e2e/lib.sh"
WORK=$(mktemp -d)
trap 'kill ${PROG_PID:-} ${XVFB_PID:-} 2>/dev/null; rm -rf "$WORK"' EXIT
FIRST="$BUILD/bench/first_frame"
MINIMAL="$BUILD/bench/minimal_window"
[ -x "$FIRST" ] && [ -x "$MINIMAL" ] || { echo "build the benchmarks target first" >&2; exit 2; }

# A black root: a window that is not painted yet reads as one colour.
fifo=$(mktemp -u)
mkfifo "$fifo"
Xvfb -displayfd 3 -br -screen 0 1280x1024x24 -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
XVFB_PID=$!
read -r -t 60 n <"$fifo"
rm -f "$fifo"
export DISPLAY=":$n" QT_QPA_PLATFORM=xcb XDG_CONFIG_HOME="$WORK/config"
wait_for xdpyinfo_ok

# Ended: gone, or a zombie nobody reaps yet.
gone() { [ ! -e "/proc/$1" ] || grep -q "^State:[[:space:]]*Z" "/proc/$1/status" 2>/dev/null; }
# binary title -> "start_ms close_ms peak_kb"
measure() {
    local out pid hwm t0 t1
    out=$("$FIRST" "$2" "$1")
    pid=${out#* }
    PROG_PID=$pid
    sleep 1
    hwm=$(awk '/VmHWM/ {print $2}' "/proc/$pid/status")
    # No window manager: the keys go to the window that has the focus.
    xdotool windowfocus --sync "$(xdotool search --limit 1 --name "^$2\$")" 2>/dev/null || true
    xdotool key --clearmodifiers alt+d
    sleep 0.3 # the menu is open
    t0=$(date +%s%N)
    xdotool key b
    local deadline=$(($(date +%s) + 30))
    until gone "$pid"; do
        [ "$(date +%s)" -lt "$deadline" ] || { echo "close timed out" >&2; kill -9 "$pid"; break; }
        sleep 0.001
    done
    t1=$(date +%s%N)
    PROG_PID=
    echo "${out% *} $(( (t1 - t0) / 1000 )) $hwm"
}
median() { sort -n | awk '{a[NR] = $1} END {print a[int((NR + 1) / 2)]}'; }
col() { cut -d' ' -f"$2" "$1" | median; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }'; }

plan() { # entries -> the settings file of a plan with that many entries
    local n=$1 i
    python3 - "$WORK" "$n" <<'PY'
import sys
work, n = sys.argv[1], int(sys.argv[2])
wav = (b"RIFF4\0\0\0WAVEfmt \x10\0\0\0\x01\0\x01\0\x40\x1f\0\0\x80\x3e\0\0\x02\0\x10\0"
       b"data\x10\0\0\0" + bytes(16))
for i in range(n):
    with open(f"{work}/ansage-{i}.wav", "wb") as f:
        f.write(wav)
PY
    {
        printf '[System]\nFirst=1\nAktProfil=Plan\nZiel=%s\n\n[Plan]\nLines=%d\n' "$WORK/ziel.wav" "$n"
        for ((i = 0; i < n; i++)); do
            printf 'Tag%d="0111110"\nStart%d="08:00"\nEnde%d="17:59"\nAnsage%d="%s/ansage-%d.wav"\n' \
                "$i" "$i" "$i" "$i" "$WORK" "$i"
        done
    } >"$WORK/plan.ini"
}

cp "$BUILD/sagotron" "$WORK/"
printf 'EIGENE' >"$WORK/ziel.wav"
TITLE="Sagotron  -  Profil: Plan"
FAKELIB=$(ls /usr/lib/*/faketime/libfaketime.so.1 2>/dev/null | head -1)
[ -n "$FAKELIB" ] || { echo "libfaketime is needed (tools/install-deps.sh)" >&2; exit 2; }
# Both programs start the same way, through exec, so the process is theirs.
at() { # moment program -> a script that starts program at that moment
    printf '#!/bin/sh\nLD_PRELOAD=%s FAKETIME="@%s" exec %s\n' "$FAKELIB" "$1" "$2" >"$3"
    chmod +x "$3"
}
for moment in "2026-12-27 12:00:00|no entry applies (Sunday 12:00)" \
    "2026-12-23 12:00:00|all entries apply (Wednesday 12:00)"; do
    at "${moment%%|*}" "$WORK/sagotron" "$WORK/sagotron-at"
    at "${moment%%|*}" "$MINIMAL" "$WORK/minimal-at"
    for entries in 2 32767; do
        plan "$entries"
        # One run writes what a first close adds (placement, widths), so each
        # measured close finds nothing to change.
        cp "$WORK/plan.ini" "$WORK/Sagotron.INI"
        measure "$WORK/sagotron-at" "$TITLE" >/dev/null
        cp "$WORK/Sagotron.INI" "$WORK/base.ini"
        : >"$WORK/s.txt"
        : >"$WORK/m.txt"
        for _ in $(seq "$RUNS"); do
            cp "$WORK/base.ini" "$WORK/Sagotron.INI"
            measure "$WORK/sagotron-at" "$TITLE" >>"$WORK/s.txt"
            measure "$WORK/minimal-at" "Minimal" >>"$WORK/m.txt"
        done
        cmp -s "$WORK/base.ini" "$WORK/Sagotron.INI" || echo "note: the close changed the settings file"
        echo "plan of $entries entries, ${moment#*|}, medians of $RUNS interleaved pairs"
        for f in "1 start to first frame ms" "2 close (Alt+D B) to exit us" "3 peak RSS kB"; do
            k=${f%% *}
            s=$(col "$WORK/s.txt" "$k")
            m=$(col "$WORK/m.txt" "$k")
            printf '  %-30s minimal %9s   sagotron %9s   ratio %s\n' "${f#* }" "$m" "$s" \
                "$(ratio "$s" "$m")"
        done
    done
done
echo "goals at 32767 entries: start ratio < 2, close ratio < 2"
