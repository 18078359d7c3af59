#!/usr/bin/env bash
# What "sagotron --status" costs, as a monitoring system runs it every few
# minutes: the real program runs (under Xvfb, on a private session bus, and
# holds the lock, so that the check also reads the notes beside it), the
# target holds what the plan says, and each check is timed from the spawn
# to its exit. Every check is
# paired with a start of a bare QCoreApplication program (bench/bare_core),
# the two in turn so that both see the same load; ROUNDS rounds of PAIRS
# pairs, for a plan of 20 entries (an office week) and of 32767. Prints per
# round the medians and the ratio, then the median and range over all
# pairs, the load average before and after, and how many shared objects
# each loads (LD_DEBUG=files; the running window from /proc/PID/maps).
# OLD, another sagotron binary (an older build), is timed in the same
# pairs for comparison. Goals: at 20 entries <= 3x the bare start; at
# 32767 entries < 50 ms.
#   bench/status_cost.sh BUILD_DIR [ROUNDS] [PAIRS] [OLD]
#   (needs: cmake --build BUILD_DIR --target benchmarks)
set -euo pipefail
BUILD=$(cd "${1:?build directory}" && pwd)
ROUNDS=${2:-5}
PAIRS=${3:-15}
OLD=${4:+$(realpath "$4")}
HERE=$(cd "$(dirname "$0")" && pwd)
if [ -z "${STATUS_SESSION:-}" ]; then
    home=$(mktemp -d)
    rc=0
    env -u DBUS_SESSION_BUS_ADDRESS STATUS_SESSION=1 NO_AT_BRIDGE=1 XDG_CONFIG_HOME="$home" \
        XDG_RUNTIME_DIR="$home" dbus-run-session -- bash "$0" "$BUILD" "$ROUNDS" "$PAIRS" \
        ${OLD:+"$OLD"} || rc=$?
    rm -rf "$home"
    exit "$rc"
fi
. "$HERE/../tests/e2e/lib.sh"
make_work APP_PID
BARE="$BUILD/bench/bare_core"
[ -x "$BARE" ] || { echo "build the benchmarks target first" >&2; exit 2; }
export TZ=UTC LC_ALL=C.UTF-8
# Ten seconds of 8 kHz mono, as answering machines play them.
wav_tone 8000 1 "$WORK/offen.wav" 10 3000
wav_tone 8000 1 "$WORK/mittag.wav" 10 4000
wav_tone 8000 1 "$WORK/geschlossen.wav" 10 5000
cp "$WORK/offen.wav" "$WORK/ziel.wav.Original"

plan() { # folder entries: a week in five groups of days (Sunday first), four windows a day, repeated
    local dir=$1 n=$2 i d
    local -a tage=(1100000 0010000 0001000 0000100 0000011)
    local -a fenster=("00:00 07:59 geschlossen" "08:00 11:59 offen" "12:00 12:59 mittag"
        "13:00 23:59 offen")
    mkdir -p "$dir"
    {
        printf '[System]\nFirst=1\nAktProfil=Woche\nZiel=%s\nZielFormat=WAV PCM_16 8000 1\n\n' \
            "$WORK/ziel.wav"
        printf '[Woche]\nLines=%d\n' "$n"
        for ((i = 0; i < n; i++)); do
            d=${tage[$(((i / 4) % 5))]}
            read -r von bis datei <<<"${fenster[$((i % 4))]}"
            printf 'Tag%d="%s"\nStart%d="%s"\nEnde%d="%s"\nAnsage%d="%s"\n' \
                "$i" "$d" "$i" "$von" "$i" "$bis" "$i" "$WORK/$datei.wav"
        done
    } >"$dir/Sagotron.INI"
    cp "$BUILD/sagotron" "$dir/"
    [ -z "$OLD" ] || cp "$OLD" "$dir/sagotron-alt"
}

libs() { # command... -> number of shared objects it loads
    LD_DEBUG=files "$@" 2>&1 >/dev/null | grep -o 'file=[^ ]*' | sort -u | wc -l
}

start_xvfb
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
for entries in 20 32767; do
    dir=$WORK/plan$entries
    plan "$dir" "$entries"
    rm -f "$WORK/ziel.wav"
    "$dir/sagotron" >"$WORK/out.log" 2>&1 &
    APP_PID=$!
    line() { (cd / && env -u DISPLAY "$dir/sagotron" --status 2>/dev/null) || true; }
    wait_for eval '[[ $(line) == "SAGOTRON OK - "* ]]' ||
        { echo "the check does not find the program well: $(line)" >&2; exit 1; }
    echo
    echo "plan of $entries entries: $(line)"
    set -- "$BARE" "$dir/sagotron --status"
    [ -z "$OLD" ] || set -- "$@" "$dir/sagotron-alt --status"
    printf 'shared objects loaded: bare_core %s, sagotron --status %s' "$(libs "$BARE")" \
        "$(libs "$dir/sagotron" --status)"
    [ -z "$OLD" ] || printf ', old --status %s' "$(libs "$dir/sagotron-alt" --status)"
    printf ', the running window %s\n' \
        "$(grep -o '/[^ ]*\.so[.0-9]*$' "/proc/$APP_PID/maps" | sort -u | wc -l)"
    (cd / && env -u DISPLAY python3 - "$ROUNDS" "$PAIRS" "$@") <<'PY'
import statistics, subprocess, sys, time
rounds, pairs, commands = int(sys.argv[1]), int(sys.argv[2]), [c.split() for c in sys.argv[3:]]
names = ["bare", "status"] + (["old"] if len(commands) > 2 else [])

def run(cmd):
    t = time.perf_counter()
    subprocess.run(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return (time.perf_counter() - t) * 1000

alle = {n: [] for n in names}
ratios = []
for r in range(rounds):
    runde = {n: [] for n in names}
    for p in range(pairs):
        # In turn, each first every other time.
        order = list(range(len(commands)))
        if p % 2:
            order.reverse()
        for i in order:
            runde[names[i]].append(run(commands[i]))
    med = {n: statistics.median(v) for n, v in runde.items()}
    ratios.append(med["status"] / med["bare"])
    extra = f"   old {med['old']:6.2f} ms ({med['old'] / med['bare']:.2f}x)" if "old" in med else ""
    print(f"  round {r + 1}: bare {med['bare']:6.2f} ms   status {med['status']:6.2f} ms"
          f"   ratio {ratios[-1]:.2f}{extra}")
    for n in names:
        alle[n] += runde[n]
for n in names:
    v = alle[n]
    print(f"  {n:6} median {statistics.median(v):6.2f} ms, range {min(v):.2f}-{max(v):.2f} ms"
          f" ({len(v)} runs)")
print(f"  ratio status/bare: median of rounds {statistics.median(ratios):.2f},"
      f" range {min(ratios):.2f}-{max(ratios):.2f}")
PY
    kill "$APP_PID"
    wait "$APP_PID" 2>/dev/null || true
    APP_PID=
done
echo
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "goals: at 20 entries status <= 3x bare; at 32767 entries status < 50 ms"
