#!/usr/bin/env bash
# Starts the real program under Xvfb with a prepared settings file, sees one
# real switch of the target file (clock sped up by faketime), closes it by
# keyboard through the menu and checks the written settings file.
set -euo pipefail
BIN=$1
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/lib.sh"

make_work

cp "$BIN" "$WORK/sagotron"
printf 'VORMITTAG' >"$WORK/vormittag.wav"
printf 'NACHMITTAG-%.0s' $(seq 1 500) >"$WORK/nachmittag.wav"
printf 'ORIGINAL' >"$WORK/ziel.wav"
write_plan_ini "$WORK/Sagotron.INI" "$WORK/ziel.wav" Werktag \
    1111111 00:00 11:59 "$WORK/vormittag.wav" \
    1111111 12:00 23:59 "$WORK/nachmittag.wav"

start_xvfb
export XDG_CONFIG_HOME="$WORK/config"
# 12:00:10 on a Monday, sixty times as fast: the minute tick comes after
# about one real second.
faketime -f "@2026-12-21 12:00:10 x60" "$WORK/sagotron" >"$WORK/out.log" 2>&1 &
APP_PID=$!

find_window "^Sagotron  -  Profil: Werktag\$"
echo "window $WIN shown"

WAIT_MAX=60 wait_for cmp -s "$WORK/ziel.wav" "$WORK/nachmittag.wav"
echo "target switched"

# Close through the menu by keyboard: Alt+D opens "&Datei", B is "&Beenden".
WAIT_MAX=60 wait_for close_by_menu
wait "$APP_PID" || true
APP_PID=
echo "program closed"

INI="$WORK/Sagotron.INI"
fail() { echo "FAIL: $*" >&2; cat "$INI" >&2; exit 1; }
[ "$(ini_get "$INI" System AktProfil)" = "Werktag" ] || fail "AktProfil"
[ "$(ini_get "$INI" System Ziel)" = "$WORK/ziel.wav" ] || fail "Ziel"
[ -n "$(ini_get "$INI" System Width0)" ] || fail "Width0"
[ -n "$(ini_get "$INI" System PlaceNormPosR)" ] || fail "placement"
[ "$(ini_get "$INI" Werktag Lines)" = "2" ] || fail "Lines"
[ "$(ini_get "$INI" Werktag Start1)" = '"12:00"' ] || fail "Start1"
echo "1 passed, 0 failed"
