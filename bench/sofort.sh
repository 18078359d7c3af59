#!/usr/bin/env bash
# "sagotron --sofort" from the call to the switched target: the running
# program (real binary under Xvfb, private session bus, a 20-entry plan) is
# switched back and forth between two announcements; each call is timed from
# its start until the target holds the new file (checked after the call
# returns, which is after the switch). Each call is paired with a reference
# run of the same D-Bus client floor, a "gdbus call" that reads the
# program's Status property, the pairs interleaved so both see the same load.
# Prints median and maximum of both, in milliseconds. Target: < 100 ms.
#   bench/sofort.sh BUILD_DIR [RUNS]
set -euo pipefail
BUILD=${1:?build directory}
RUNS=${2:-21}
HERE=$(cd "$(dirname "$0")" && pwd)
if [ -z "${SOFORT_SESSION:-}" ]; then
    home=$(mktemp -d)
    rc=0
    env -u DBUS_SESSION_BUS_ADDRESS SOFORT_SESSION=1 NO_AT_BRIDGE=1 XDG_CONFIG_HOME="$home" \
        XDG_RUNTIME_DIR="$home" dbus-run-session -- bash "$0" "$BUILD" "$RUNS" || rc=$?
    rm -rf "$home"
    exit "$rc"
fi
. "$HERE/../tests/e2e/lib.sh"
make_work APP_PID
BUILD=$(cd "$BUILD" && pwd)
cp "$BUILD/sagotron" "$WORK/"
wav="RIFF4\0\0\0WAVEfmt \x10\0\0\0\x01\0\x01\0\x40\x1f\0\0\x80\x3e\0\0\x02\0\x10\0data\x10\0\0\0"
printf "${wav}AAAAAAAAAAAAAAAA" >"$WORK/a.wav"
printf "${wav}BBBBBBBBBBBBBBBB" >"$WORK/b.wav"
printf "${wav}PPPPPPPPPPPPPPPP" >"$WORK/plan.wav"
args=()
for i in $(seq 20); do args+=(1111111 00:00 23:59 "$WORK/plan.wav"); done
write_plan_ini "$WORK/Sagotron.INI" "$WORK/ziel.wav" Plan "${args[@]}"
printf 'EIGENE' >"$WORK/ziel.wav"
start_xvfb
"$WORK/sagotron" >"$WORK/out.log" 2>&1 &
APP_PID=$!
prop() {
    gdbus call --session --dest de.lumeno.Sagotron --object-path /de/lumeno/Sagotron \
        --method org.freedesktop.DBus.Properties.Get de.lumeno.Sagotron.Steuerung1 Status
}
wait_for cmp -s "$WORK/ziel.wav" "$WORK/plan.wav" || { echo "program did not start" >&2; exit 1; }
wait_for prop >/dev/null 2>&1 || { echo "no D-Bus interface" >&2; exit 1; }

ms() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f\n", (b - a) * 1000 }'; }
: >"$WORK/sofort.txt"
: >"$WORK/ref.txt"
for i in $(seq "$RUNS"); do
    f=$WORK/a.wav
    [ $((i % 2)) = 0 ] && f=$WORK/b.wav
    t0=$EPOCHREALTIME
    "$WORK/sagotron" --sofort "$f"
    cmp -s "$WORK/ziel.wav" "$f" || { echo "target not switched after run $i" >&2; exit 1; }
    t1=$EPOCHREALTIME
    ms "$t0" "$t1" >>"$WORK/sofort.txt"
    t0=$EPOCHREALTIME
    prop >/dev/null
    t1=$EPOCHREALTIME
    ms "$t0" "$t1" >>"$WORK/ref.txt"
done
stat() { sort -n "$1" | awk '{a[NR] = $1} END {printf "median %s ms, max %s ms", a[int((NR + 1) / 2)], a[NR]}'; }
echo "runs: $RUNS (20-entry plan)"
echo "sagotron --sofort to switched target: $(stat "$WORK/sofort.txt")"
echo "reference, gdbus call of a property:  $(stat "$WORK/ref.txt")"
"$WORK/sagotron" --planmaessig
