#!/usr/bin/env bash
# A holiday from noon: the real program under Xvfb on a clock sped up 600
# times. Started twenty minutes before noon on Christmas Eve, the target must
# hold the plan's announcement until 12:00 and the holiday's from the first
# tick after it; started twenty minutes before the exception ends at 10:00 two days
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

cross_moment "2026-12-24 11:40:00" "2026-12-24 12:00:00" tag feiertag
cross_moment "2026-12-26 09:40:00" "2026-12-26 10:00:00" feiertag tag
echo "1 passed, 0 failed"
