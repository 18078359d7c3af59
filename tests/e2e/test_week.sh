#!/usr/bin/env bash
# A simulated week: the installed program runs under Xvfb with the clock
# sped up 40000 times (a tick every 1.5 ms of real time). After every window boundary of the plan the target
# file must hold the announcement that the plan itself says, byte for byte.
set -euo pipefail
BIN=$1
BUILD=$(dirname "$BIN")
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/lib.sh"

WORK=$(mktemp -d)
cleanup() {
    [ -n "${RUN_PID:-}" ] && kill "$RUN_PID" 2>/dev/null || true
    pkill -f "$WORK/prefix/bin/sagotron" 2>/dev/null || true
    [ -n "${XVFB_PID:-}" ] && kill "$XVFB_PID" 2>/dev/null || true
    rm -rf "$WORK"
}
trap cleanup EXIT

cmake --install "$BUILD" --prefix "$WORK/prefix" >/dev/null

# The plan: days (So Mo Di Mi Do Fr Sa as 1/0), start, end, announcement.
PLAN=(
    "0111110 00:00 07:59 nacht"
    "0111110 08:00 17:59 tag"
    "0111110 18:00 23:59 abend"
    "1000001 00:00 23:59 wochenende"
)
for a in nacht tag abend wochenende; do
    # Distinct contents of different sizes, so a short copy cannot pass.
    head -c $(( 3000 + ${#a} * 1111 )) /dev/urandom >"$WORK/$a.wav"
done
printf 'ANRUFBEANTWORTER' >"$WORK/ziel.wav"
{
    printf '[System]\nFirst=1\nAktProfil=Woche\nZiel=%s\n\n[Woche]\nLines=%d\n' \
        "$WORK/ziel.wav" "${#PLAN[@]}"
    i=0
    for line in "${PLAN[@]}"; do
        read -r tage von bis ansage <<<"$line"
        printf 'Tag%d="%s"\nStart%d="%s"\nEnde%d="%s"\nAnsage%d="%s"\n' \
            $i "$tage" $i "$von" $i "$bis" $i "$WORK/$ansage.wav"
        i=$((i + 1))
    done
} >"$WORK/Sagotron.INI"
cp "$WORK/Sagotron.INI" "$WORK/prefix/bin/Sagotron.INI"

# What the plan says the target holds on weekday d (1 Sunday) at minute m:
# the last applying entry in list order.
expected() {
    local d=$1 m=$2 result="" line tage von bis ansage
    for line in "${PLAN[@]}"; do
        read -r tage von bis ansage <<<"$line"
        local s=$((10#${von%:*} * 60 + 10#${von#*:})) e=$((10#${bis%:*} * 60 + 10#${bis#*:}))
        if [ "${tage:d-1:1}" = 1 ] && [ "$m" -ge "$s" ] && [ "$m" -le "$e" ]; then
            result=$ansage
        fi
    done
    echo "$result"
}

start_xvfb
export XDG_CONFIG_HOME="$WORK/config"
export WORK
export -f expected
export PLAN_TEXT
PLAN_TEXT=$(printf '%s\n' "${PLAN[@]}")

# Everything below runs on the fake clock: the program and the checker share
# it (FAKETIME_DONT_RESET), so the checker reads the program's own time.
cat >"$WORK/check.sh" <<'CHECK'
set -u
mapfile -t PLAN <<<"$PLAN_TEXT"
"$WORK/prefix/bin/sagotron" >"$WORK/out.log" 2>&1 &
APP=$!
# Boundaries are checked from the moment the window is up: a slow start
# must not count as a missed switch.
until xdotool search --pid $APP --name '^Sagotron' >/dev/null 2>&1; do
    kill -0 $APP 2>/dev/null || { echo "FAIL: the program ended at start" >&2; exit 1; }
    sleep 60
done
# Minutes since Sunday 2026-12-20 00:00 on the fake clock.
BASE=$(date -d '2026-12-20 00:00:00' +%s)
now_min() { echo $(( ($(date +%s) - BASE) / 60 )); }
# Every window start from that Sunday to the Monday after the week.
bounds=()
for n in 1 2 3 4 5 6 7 8 9; do
    d=$(( (n - 1) % 7 + 1 ))
    for line in "${PLAN[@]}"; do
        read -r tage von bis ansage <<<"$line"
        [ "${tage:d-1:1}" = 1 ] && bounds+=($(( (n - 1) * 1440 + 10#${von%:*} * 60 + 10#${von#*:} )))
    done
done
mapfile -t bounds < <(printf '%s\n' "${bounds[@]}" | sort -n | uniq)
checked=0
start=$(now_min)
# From Sunday night through the week to the next Monday 00:00, checking each
# boundary as it passes.
for b in "${bounds[@]}"; do
    [ "$b" -le "$start" ] && continue
    [ "$b" -gt $((8 * 1440)) ] && break
    # Wait until two minutes after the boundary (the tick needs one).
    while [ "$(now_min)" -lt $((b + 2)) ]; do sleep 60; done
    d=$(( (b / 1440) % 7 + 1 )); m=$(( b % 1440 ))
    want=$(expected "$d" "$m")
    ok=0
    # Up to five hours: before the next boundary (windows last six or
    # more), and about half a second of real time on a loaded machine.
    while [ "$(now_min)" -lt $((b + 300)) ]; do
        if cmp -s "$WORK/ziel.wav" "$WORK/$want.wav"; then ok=1; break; fi
        sleep 60
    done
    if [ "$ok" != 1 ]; then
        echo "FAIL: day $d minute $m: target is not $want.wav" >&2
        kill $APP; exit 1
    fi
    echo "day $d $(printf '%02d:%02d' $((m / 60)) $((m % 60))): $want"
    checked=$((checked + 1))
done
kill $APP
wait $APP 2>/dev/null
echo "$checked boundaries checked"
[ "$checked" -ge 16 ]
CHECK

# Sunday 12:00, half a day (a second) for the start; the week runs to the
# next Monday 00:00 and beyond.
FAKETIME_DONT_RESET=1 faketime -f "@2026-12-20 12:00:00 x40000" bash "$WORK/check.sh" &
RUN_PID=$!
if wait "$RUN_PID"; then
    RUN_PID=
    echo "1 passed, 0 failed"
else
    RUN_PID=
    cat "$WORK/out.log" >&2 || true
    exit 1
fi
