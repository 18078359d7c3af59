#!/usr/bin/env bash
# Start-up time (launch to the main window shown) and resident memory after
# start, real binary under Xvfb, next to a minimal Qt window program.
#   bench/startup.sh BUILD_DIR [RUNS]   (needs: cmake --build BUILD_DIR --target benchmarks)
set -euo pipefail
BUILD=${1:?build directory}
RUNS=${2:-7}
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/../tests/e2e/lib.sh"
WORK=$(mktemp -d)
trap 'kill ${XVFB_PID:-} 2>/dev/null; rm -rf "$WORK"' EXIT

cp "$BUILD/sagotron" "$WORK/"
write_plan_ini "$WORK/Sagotron.INI" "$WORK/ziel.wav" Werktag \
    0111110 08:00 17:59 "$WORK/a.wav" \
    1000001 00:00 23:59 "$WORK/b.wav"
start_xvfb
export XDG_CONFIG_HOME="$WORK/config"

measure() { # binary title -> "ms rss_kb"
    local t0 t1 pid rss
    t0=$(date +%s%N)
    "$1" >/dev/null 2>&1 &
    pid=$!
    until xdotool search --onlyvisible --name "$2" >/dev/null 2>&1; do sleep 0.005; done
    t1=$(date +%s%N)
    sleep 1
    rss=$(awk '/VmRSS/ {print $2}' /proc/$pid/status)
    kill $pid; wait $pid 2>/dev/null || true
    echo "$(( (t1 - t0) / 1000000 )) $rss"
}
median() { sort -n | awk '{a[NR] = $1} END {print a[int((NR + 1) / 2)]}'; }
for prog in sagotron minimal; do
    if [ $prog = sagotron ]; then bin="$WORK/sagotron"; title="^Sagotron  -  Profil: Werktag\$"
    else bin="$BUILD/bench/minimal_window"; title="^Minimal\$"; fi
    : >"$WORK/$prog.txt"
    for i in $(seq "$RUNS"); do measure "$bin" "$title" >>"$WORK/$prog.txt"; done
    printf '%-9s start %4s ms (median of %s)   RSS %6s kB\n' "$prog" \
        "$(cut -d' ' -f1 "$WORK/$prog.txt" | median)" "$RUNS" "$(cut -d' ' -f2 "$WORK/$prog.txt" | median)"
done
