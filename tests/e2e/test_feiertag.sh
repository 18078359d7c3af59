#!/usr/bin/env bash
# A holiday tomorrow: the real program under Xvfb on a clock sped up 600
# times, started twenty minutes before midnight. The target must hold the
# plan's announcement until midnight and the holiday's from the first tick
# after it; started again twenty minutes before the holiday's end, the plan's
# back after the next midnight.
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

# Into the holiday, and a second start on the holiday out of it.
cross_moment "2026-12-23 23:40:00" "2026-12-24 00:00:00" tag feiertag
cross_moment "2026-12-24 23:40:00" "2026-12-25 00:00:00" feiertag nacht
echo "1 passed, 0 failed"
