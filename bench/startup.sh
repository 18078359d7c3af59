#!/usr/bin/env bash
# Start to the first painted frame, a close with nothing changed (Alt+D, B,
# from the server's key to the end of the process) and the whole life's peak
# resident memory of the real binary under Xvfb, each run paired with a run
# of a minimal Qt window (the pairs interleaved, so both see the same load),
# for a plan of 2 and of 32767 entries with real announcement files, once
# when no entry applies now and once when all do. Both programs run on the
# real clock and are started, timed and closed the same way
# (bench/first_frame.cpp). Prints medians, the reference, the figure and
# the ratio.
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

# binary title -> "start_ms close_us peak_kb" (bench/first_frame.cpp)
measure() { "$FIRST" "$2" "$1"; }
median() { sort -n | awk '{a[NR] = $1} END {print a[int((NR + 1) / 2)]}'; }
col() { cut -d' ' -f"$2" "$1" | median; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }'; }

plan() { # entries days -> the settings file of a plan with that many entries
    local n=$1 tage=$2 i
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
            printf 'Tag%d="%s"\nStart%d="00:00"\nEnde%d="23:59"\nAnsage%d="%s/ansage-%d.wav"\n' \
                "$i" "$tage" "$i" "$i" "$i" "$WORK" "$i"
        done
    } >"$WORK/plan.ini"
}

cp "$BUILD/sagotron" "$WORK/"
printf 'EIGENE' >"$WORK/ziel.wav"
TITLE="Sagotron  -  Profil: Plan"
# The days of the week (Sunday first) with today's flag as given: the
# entries apply all day today, or on every other day.
tage() { # 1|0
    local heute i t=
    heute=$(date +%w)
    for i in 0 1 2 3 4 5 6; do
        if [ "$i" = "$heute" ]; then t+=$1; else t+=$((1 - $1)); fi
    done
    echo "$t"
}
for moment in "0|no entry applies (today off, every other day on)" \
    "1|all entries apply (today, all day)"; do
    for entries in 2 32767; do
        plan "$entries" "$(tage "${moment%%|*}")"
        # One run writes what a first close adds (placement, widths), so each
        # measured close finds nothing to change.
        cp "$WORK/plan.ini" "$WORK/Sagotron.INI"
        measure "$WORK/sagotron" "$TITLE" >/dev/null
        cp "$WORK/Sagotron.INI" "$WORK/base.ini"
        : >"$WORK/s.txt"
        : >"$WORK/m.txt"
        for _ in $(seq "$RUNS"); do
            cp "$WORK/base.ini" "$WORK/Sagotron.INI"
            measure "$WORK/sagotron" "$TITLE" >>"$WORK/s.txt"
            measure "$MINIMAL" "Minimal" >>"$WORK/m.txt"
        done
        cmp -s "$WORK/base.ini" "$WORK/Sagotron.INI" || echo "note: the close changed the settings file"
        echo "plan of $entries entries, ${moment#*|}, medians of $RUNS interleaved pairs"
        for f in "1 start to first frame ms" "2 close (key B) to exit us" "3 peak RSS, whole life kB"; do
            k=${f%% *}
            s=$(col "$WORK/s.txt" "$k")
            m=$(col "$WORK/m.txt" "$k")
            printf '  %-30s minimal %9s   sagotron %9s   ratio %s\n' "${f#* }" "$m" "$s" \
                "$(ratio "$s" "$m")"
        done
    done
done
echo "goals at 32767 entries: start ratio < 2, close ratio < 2"
