#!/usr/bin/env bash
# Idle cost of the real program with a 20-entry plan, once with the main
# window alone and once with the week view open, next to a shell loop that
# only sleeps a minute at a time. The three run at the same time and are
# counted over the same seconds (each program on an X server of its own):
# whatever wakes the machine meanwhile (a clock set by the host wakes the
# program as a resume does) reaches both cases alike.
#   bench/idle_cost.sh BUILD_DIR [SECONDS]   (default 600)
# Counts CPU time and context switches of every thread and child, also of
# threads that come and go: with `perf stat` when it can attach, otherwise
# from /proc totals at the start and the end (CPU of the whole process and
# its waited-for children; switches of the threads alive at the end).
# Prints per case the reference, the figure and the ratio.
set -euo pipefail
BUILD=${1:?build directory}
SECS=${2:-600}
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/../tests/e2e/lib.sh"

make_work APP_alone APP_week LOOP_PID
# The close sequence saves the plan: wait for it before the folder goes,
# and for the programs before their X servers go.
cleanup_more() {
    stop_app alone
    stop_app week
    [ -n "${XVFB_alone:-}" ] && kill "$XVFB_alone" 2>/dev/null || true
}
stop_app() {
    local v=APP_$1
    APP_PID=${!v:-}
    if [ -n "$APP_PID" ] && kill -0 "$APP_PID" 2>/dev/null; then
        kill "$APP_PID" 2>/dev/null || true
        WAIT_MAX=30 wait_for app_gone || kill -9 "$APP_PID" 2>/dev/null || true
    fi
    printf -v "$v" ''
}
app_gone() { ! kill -0 "$APP_PID" 2>/dev/null; }

write_ini() { # folder
    local i
    {
        printf '[System]\nFirst=1\nAktProfil=Plan\nZiel=%s\n\n[Plan]\nLines=20\n' "$1/ziel.wav"
        for i in $(seq 0 19); do
            # Days and hours spread over the week, each with its own file.
            printf 'Tag%d="%s"\nStart%d="%02d:00"\nEnde%d="%02d:59"\nAnsage%d="%s"\n' \
                "$i" "$(printf '%07d' $(( (i % 2) ? 111110 : 1000001 )))" "$i" "$i" "$i" "$i" \
                "$i" "$WORK/a$i.wav"
        done
    } >"$1/Sagotron.INI"
}
for i in $(seq 0 19); do head -c 20000 /dev/urandom >"$WORK/a$i.wav"; done

use_perf=0
if command -v perf >/dev/null; then
    sleep 30 &
    probe=$!
    perf stat -x, -e task-clock -p "$probe" -- sleep 0.2 >/dev/null 2>&1 && use_perf=1
    kill "$probe" 2>/dev/null || true
fi

# Prints "CPU_NS SWITCHES" of process $1 over $SECS seconds.
measure() {
    local pid=$1 out
    if [ "$use_perf" = 1 ]; then
        out=$(perf stat -x, -e task-clock,context-switches -p "$pid" -- sleep "$SECS" 2>&1 >/dev/null)
        awk -F, '/task-clock/ {ns = $1 * 1e6} /context-switches/ {sw = $1}
                 END {printf "%.0f %d\n", ns, sw}' <<<"$out"
        return
    fi
    local hz c0 c1 s0 s1
    hz=$(getconf CLK_TCK)
    cpu() { awk -v hz="$hz" '{printf "%.0f", ($14 + $15 + $16 + $17) * 1e9 / hz}' /proc/"$pid"/stat; }
    sw() { cat /proc/"$pid"/task/*/status 2>/dev/null | awk '/ctxt_switches/ {s += $2} END {print s}'; }
    c0=$(cpu) s0=$(sw)
    sleep "$SECS"
    c1=$(cpu) s1=$(sw)
    echo "$((c1 - c0)) $((s1 - s0))"
}

report() { # case ref_ns ref_sw ns sw threads
    awk -v n="$1" -v rc="$2" -v rw="$3" -v c="$4" -v w="$5" -v t="$6" -v s="$SECS" 'BEGIN {
        printf "%-22s CPU %9.3f ms/h (shell loop %8.3f, ratio %6.2f)   wake-ups %7.2f /min (shell loop %5.2f, ratio %6.2f)   threads created %d\n",
            n, c / 1e6 * 3600 / s, rc / 1e6 * 3600 / s, (rc > 0 ? c / rc : 0),
            w * 60 / s, rw * 60 / s, (rw > 0 ? w / rw : 0), t }'
}

declare -A fig disp
for fall in alone week; do
    # Each program its own settings file, lock and X server.
    mkdir -p "$WORK/$fall"
    cp "$BUILD/sagotron" "$WORK/$fall/sagotron"
    write_ini "$WORK/$fall"
    XVFB_PID=
    start_xvfb
    disp[$fall]=$DISPLAY
    [ "$fall" = alone ] && XVFB_alone=$XVFB_PID
    XDG_CONFIG_HOME="$WORK/$fall/config" "$WORK/$fall/sagotron" >/dev/null 2>&1 &
    printf -v "APP_$fall" '%s' "$!"
done
for fall in alone week; do
    v=APP_$fall
    export DISPLAY=${disp[$fall]}
    find_window "Sagotron  -  Profil" --pid "${!v}"
    if [ "$fall" = week ]; then
        menu_key e w
        find_window "Wochenübersicht" --pid "${!v}"
    fi
done
bash -c 'while sleep 60; do :; done' &
LOOP_PID=$!
sleep 5 # past start-up
declare -A tasks0
for fall in alone week; do
    v=APP_$fall
    tasks0[$fall]=$(ls /proc/"${!v}"/task | sort)
done
measure "$LOOP_PID" >"$WORK/loop.txt" &
m1=$!
measure "$APP_alone" >"$WORK/alone.txt" &
m2=$!
measure "$APP_week" >"$WORK/week.txt"
wait "$m1" "$m2"
read -r rns rsw <"$WORK/loop.txt"
for fall in alone week; do
    v=APP_$fall
    read -r ns sw <"$WORK/$fall.txt"
    # Threads alive now that were not at the start (pool threads stay 30 s).
    new=$(comm -13 <(echo "${tasks0[$fall]}") <(ls /proc/"${!v}"/task | sort) | wc -l)
    report "sagotron ($fall)" "$rns" "$rsw" "$ns" "$sw" "$new"
    fig[$fall]="$ns $sw"
done
read -r a_ns a_sw <<<"${fig[alone]}"
read -r w_ns w_sw <<<"${fig[week]}"
awk -v an="$a_ns" -v aw="$a_sw" -v wn="$w_ns" -v ww="$w_sw" -v s="$SECS" 'BEGIN {
    printf "week view open against the main window alone: CPU ratio %.2f, wake-ups %.2f /min against %.2f (ratio %.2f)\n",
        (an > 0 ? wn / an : 0), ww * 60 / s, aw * 60 / s, (aw > 0 ? ww / aw : 0) }'
echo "(counted with $([ "$use_perf" = 1 ] && echo "perf stat" || echo "/proc totals") over the same $SECS s; shell loop: bash and its sleep children)"
