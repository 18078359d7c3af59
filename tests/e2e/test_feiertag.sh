#!/usr/bin/env bash
# A holiday tomorrow: the real program under Xvfb on a clock sped up 600
# times, started an hour before midnight. The target must hold the plan's
# announcement until midnight and the holiday's from the first tick after it;
# started again an hour before the holiday's end, the plan's back after the
# next midnight.
set -euo pipefail
BIN=$1
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/lib.sh"
command -v faketime >/dev/null || { echo "SKIP: faketime fehlt" >&2; exit 77; }

make_work RUN_PID

cp "$BIN" "$WORK/sagotron"
for a in nacht tag feiertag; do
    # Distinct contents of different sizes, so a short copy cannot pass.
    head -c $(( 3000 + ${#a} * 1111 )) /dev/urandom >"$WORK/$a.wav"
done
printf 'ANRUFBEANTWORTER' >"$WORK/ziel.wav"
cat >"$WORK/Sagotron.INI" <<INI
[System]
First=1
AktProfil=Woche
Ziel=$WORK/ziel.wav

[Woche]
Lines=2
Tag0="1111111"
Start0="00:00"
Ende0="07:59"
Ansage0="$WORK/nacht.wav"
Tag1="1111111"
Start1="08:00"
Ende1="23:59"
Ansage1="$WORK/tag.wav"
Ausnahmen=1
AVon0=24.12.2026
ABis0=24.12.2026
AAnsage0="$WORK/feiertag.wav"
AName0="Heiligabend"
INI

start_xvfb
export XDG_CONFIG_HOME="$WORK/config"
export WORK

# Runs on the fake clock, which the program and the checker share
# (FAKETIME_DONT_RESET): starts the program, watches the target across the
# midnight at $1 (seconds since the epoch) and ends the program.
# $2: what the target holds before it, $3: after it.
cat >"$WORK/check.sh" <<'CHECK'
set -u
MITTERNACHT=$1 VORHER=$2 NACHHER=$3
"$WORK/sagotron" >>"$WORK/out.log" 2>&1 &
APP=$!
fail() { echo "FAIL: $*" >&2; kill $APP; wait $APP 2>/dev/null; exit 1; }
holds() { cmp -s "$WORK/ziel.wav" "$WORK/$1.wav"; }
sah_vorher=0
while :; do
    t1=$(date +%s)
    if holds "$NACHHER"; then
        t2=$(date +%s)
        # Never before midnight.
        [ "$t2" -ge "$MITTERNACHT" ] || fail "$NACHHER.wav vor Mitternacht ($((t2 - MITTERNACHT)) s)"
        echo "$NACHHER ab $(( (t2 - MITTERNACHT) )) s nach Mitternacht"
        break
    fi
    holds "$VORHER" && sah_vorher=1
    # The first tick after midnight is a minute at most; thirty allow for a
    # loaded machine (three real seconds).
    [ "$t1" -lt $((MITTERNACHT + 1800)) ] || fail "kein $NACHHER.wav nach Mitternacht"
    sleep 0.02
done
[ "$sah_vorher" = 1 ] || fail "$VORHER.wav nie gesehen"
kill $APP
wait $APP 2>/dev/null
exit 0
CHECK

run() { # <fake start> <midnight> <before> <after>
    FAKETIME_DONT_RESET=1 faketime -f "@$1 x600" bash "$WORK/check.sh" \
        "$(date -d "$2" +%s)" "$3" "$4" &
    RUN_PID=$!
    if ! wait "$RUN_PID"; then
        RUN_PID=
        cat "$WORK/out.log" >&2 || true
        exit 1
    fi
    RUN_PID=
}
# Into the holiday, and a second start on the holiday out of it.
run "2026-12-23 23:00:00" "2026-12-24 00:00:00" tag feiertag
run "2026-12-24 23:00:00" "2026-12-25 00:00:00" feiertag nacht
echo "1 passed, 0 failed"
