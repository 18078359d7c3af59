#!/usr/bin/env bash
# Idle cost of the real program with a loaded plan, next to a shell loop that
# sleeps and copies a file once a minute, over the same time.
#   bench/idle_cost.sh BUILD_DIR [SECONDS]   (default 600)
# Prints CPU time per hour (from /proc/PID/schedstat, nanoseconds), wake-ups
# per minute (context switches in /proc/PID/task/*/status) and resident memory.
set -euo pipefail
BUILD=${1:?build directory}
SECS=${2:-600}
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/../tests/e2e/lib.sh"

WORK=$(mktemp -d)
cleanup() {
    kill "${APP:-}" "${LOOP:-}" "${XVFB_PID:-}" 2>/dev/null || true
    rm -rf "$WORK"
}
trap cleanup EXIT

cp "$BUILD/sagotron" "$WORK/sagotron"
head -c 200000 /dev/urandom >"$WORK/a.wav"
head -c 200000 /dev/urandom >"$WORK/b.wav"
{
    printf '[System]\nFirst=1\nAktProfil=Plan\nZiel=%s\n\n[Plan]\nLines=2\n' "$WORK/ziel.wav"
    printf 'Tag0="1111111"\nStart0="00:00"\nEnde0="11:59"\nAnsage0="%s"\n' "$WORK/a.wav"
    printf 'Tag1="1111111"\nStart1="12:00"\nEnde1="23:59"\nAnsage1="%s"\n' "$WORK/b.wav"
} >"$WORK/Sagotron.INI"

start_xvfb
XDG_CONFIG_HOME="$WORK/config" "$WORK/sagotron" >/dev/null 2>&1 &
APP=$!
bash -c "while sleep 60; do cp '$WORK/a.wav' '$WORK/loop.wav'; done" &
LOOP=$!
sleep 5 # past start-up

cpu_ns() { # on-CPU time of all threads, plus waited-for children
    local pid=$1 t=0 f
    for f in /proc/"$pid"/task/*/schedstat; do t=$((t + $(cut -d' ' -f1 "$f"))); done
    local hz; hz=$(getconf CLK_TCK)
    local c; c=$(awk '{print $16 + $17}' /proc/"$pid"/stat)
    echo $((t + c * 1000000000 / hz))
}
switches() {
    cat /proc/"$1"/task/*/status | awk '/ctxt_switches/ {s += $2} END {print s}'
}
rss_kb() { awk '/VmRSS/ {print $2}' /proc/"$1"/status; }

a0=$(cpu_ns $APP); aw0=$(switches $APP)
l0=$(cpu_ns $LOOP); lw0=$(switches $LOOP)
sleep "$SECS"
a1=$(cpu_ns $APP); aw1=$(switches $APP)
l1=$(cpu_ns $LOOP); lw1=$(switches $LOOP)

report() { # name ns0 ns1 w0 w1 rss
    awk -v n="$1" -v c=$(( $3 - $2 )) -v w=$(( $5 - $4 )) -v s="$SECS" -v r="$6" 'BEGIN {
        printf "%-12s CPU %8.3f ms/hour   wake-ups %6.2f /min   RSS %6.1f MB\n",
            n, c / 1e6 * 3600 / s, w * 60 / s, r / 1024 }'
}
echo "measured over $SECS s"
report sagotron "$a0" "$a1" "$aw0" "$aw1" "$(rss_kb $APP)"
report shell-loop "$l0" "$l1" "$lw0" "$lw1" "$(rss_kb $LOOP)"
echo "(shell loop: bash itself plus its sleep and cp children)"
