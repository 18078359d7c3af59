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

# Threads may come and go (a helper thread of Qt's that ends): every thread
# counts from its first to its last sample, sampled every 10 s.
declare -A first_ns last_ns first_sw last_sw
sample() { # pid prefix
    local pid=$1 p=$2 t ns sw
    for t in /proc/"$pid"/task/*; do
        ns=$(cut -d' ' -f1 "$t/schedstat" 2>/dev/null) || continue
        sw=$(awk '/ctxt_switches/ {s += $2} END {print s}' "$t/status" 2>/dev/null) || continue
        t="$p${t##*/}"
        [ -z "${first_ns[$t]:-}" ] && first_ns[$t]=$ns first_sw[$t]=$sw
        last_ns[$t]=$ns last_sw[$t]=$sw
    done
}
total() { # prefix field(ns|sw)
    local t sum=0
    for t in "${!first_ns[@]}"; do
        [[ $t == "$1"* ]] || continue
        if [ "$2" = ns ]; then sum=$((sum + last_ns[$t] - first_ns[$t]))
        else sum=$((sum + last_sw[$t] - first_sw[$t])); fi
    done
    echo $sum
}
# The shell loop's children (sleep, cp) are waited for: their CPU time is in
# the loop's own /proc/PID/stat (clock ticks).
child_ns() { awk -v hz="$(getconf CLK_TCK)" '{print ($16 + $17) * 1000000000 / hz}' /proc/"$1"/stat; }
rss_kb() { awk '/VmRSS/ {print $2}' /proc/"$1"/status; }

c0=$(child_ns $LOOP)
end=$(( $(date +%s) + SECS ))
while :; do
    sample $APP a; sample $LOOP l
    [ "$(date +%s)" -ge "$end" ] && break
    sleep 10
done
c1=$(child_ns $LOOP)

report() { # name ns0 ns1 w0 w1 rss
    awk -v n="$1" -v c=$(( $3 - $2 )) -v w=$(( $5 - $4 )) -v s="$SECS" -v r="$6" 'BEGIN {
        printf "%-12s CPU %8.3f ms/hour   wake-ups %6.2f /min   RSS %6.1f MB\n",
            n, c / 1e6 * 3600 / s, w * 60 / s, r / 1024 }'
}
echo "measured over $SECS s"
report sagotron 0 "$(total a ns)" 0 "$(total a sw)" "$(rss_kb $APP)"
report shell-loop 0 "$(( $(total l ns) + ${c1%.*} - ${c0%.*} ))" 0 "$(total l sw)" "$(rss_kb $LOOP)"
echo "threads seen: $(printf '%s\n' "${!first_ns[@]}" | grep -c '^a')"
echo "(shell loop: CPU of bash plus its sleep and cp children; wake-ups of bash itself)"
