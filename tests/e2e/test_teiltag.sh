#!/usr/bin/env bash
# A holiday from noon: the real program under Xvfb on a clock sped up 600
# times. Started an hour before noon on Christmas Eve, the target must hold
# the plan's announcement until 12:00 and the holiday's from the first tick
# after it; started an hour before the exception ends at 10:00 two days
# later, the plan's is back from the first tick after 10:00.
set -euo pipefail
BIN=$1
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/lib.sh"
command -v faketime >/dev/null || { echo "SKIP: faketime fehlt" >&2; exit 77; }
export TZ=Europe/Berlin

make_work RUN_PID

cp "$BIN" "$WORK/sagotron"
for a in tag feiertag; do
    head -c $(( 3000 + ${#a} * 1111 )) /dev/urandom >"$WORK/$a.wav"
done
printf 'ANRUFBEANTWORTER' >"$WORK/ziel.wav"
cat >"$WORK/Sagotron.INI" <<INI
[System]
First=1
AktProfil=Woche
Ziel=$WORK/ziel.wav

[Woche]
Lines=1
Tag0="1111111"
Start0="00:00"
Ende0="23:59"
Ansage0="$WORK/tag.wav"
Ausnahmen=1
AVon0=24.12.2026
ABis0=26.12.2026
AAnsage0="$WORK/feiertag.wav"
AName0="Weihnachten"
AVonZeit0=12:00
ABisZeit0=10:00
INI

start_xvfb
export XDG_CONFIG_HOME="$WORK/config"
export WORK

# On the fake clock shared with the program (FAKETIME_DONT_RESET): starts
# the program, watches the target across the moment $1 (seconds since the
# epoch) and ends the program. $2: what the target holds before, $3: after.
cat >"$WORK/check.sh" <<'CHECK'
set -u
GRENZE=$1 VORHER=$2 NACHHER=$3
"$WORK/sagotron" >>"$WORK/out.log" 2>&1 &
APP=$!
fail() { echo "FAIL: $*" >&2; kill $APP; wait $APP 2>/dev/null; exit 1; }
holds() { cmp -s "$WORK/ziel.wav" "$WORK/$1.wav"; }
sah_vorher=0
while :; do
    t1=$(date +%s)
    if holds "$NACHHER"; then
        t2=$(date +%s)
        [ "$t2" -ge "$GRENZE" ] || fail "$NACHHER.wav $((GRENZE - t2)) s zu früh"
        [ "$sah_vorher" = 1 ] || fail "$VORHER.wav nie gesehen"
        echo "$NACHHER ab $(( t2 - GRENZE )) s danach"
        break
    fi
    holds "$VORHER" && sah_vorher=1
    # The first tick after the moment is a minute at most; thirty allow for
    # a loaded machine (three real seconds).
    [ "$t1" -lt $((GRENZE + 1800)) ] || fail "kein $NACHHER.wav nach der Grenze"
    sleep 0.02
done
kill $APP
wait $APP 2>/dev/null
exit 0
CHECK

run() { # <fake start> <moment> <before> <after>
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
run "2026-12-24 11:00:00" "2026-12-24 12:00:00" tag feiertag
run "2026-12-26 09:00:00" "2026-12-26 10:00:00" feiertag tag
echo "1 passed, 0 failed"
