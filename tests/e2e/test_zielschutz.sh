#!/usr/bin/env bash
# Targets the copy must not write to, with the real program under Xvfb and a
# sped-up clock: a FIFO whose reader does not read leaves the window working,
# and the settings file as target (edited in by hand) is neither written by
# the minute tick nor accepted by the target dialog.
set -euo pipefail
BIN=$1
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/lib.sh"

KILL_SIGNAL=KILL
make_work
fail() { echo "FAIL: $*" >&2; exit 1; }

cp "$BIN" "$WORK/sagotron"
# Larger than a pipe's buffer, so a blocking write would never return.
head -c 300000 /dev/zero | tr '\0' 'W' >"$WORK/ansage.wav"
start_xvfb
export XDG_CONFIG_HOME="$WORK/config"

settings() {
    cat >"$WORK/Sagotron.INI" <<INI
[System]
First=1
AktProfil=Immer
Ziel=$1

[Immer]
Lines=1
Tag0="1111111"
Start0="00:00"
Ende0="23:59"
Ansage0="$WORK/ansage.wav"
INI
}
start() {
    faketime -f "@2026-12-21 12:00:10 x600" "$WORK/sagotron" >"$WORK/out.log" 2>&1 &
    APP_PID=$!
    find_window "^Sagotron  -  Profil: Immer\$"
}
menu() { menu_key d "$1"; } # "&Datei", then the command's letter

# 1. FIFO target, held open by a reader that never reads.
mkfifo "$WORK/ziel.fifo"
exec 3<>"$WORK/ziel.fifo"
settings "$WORK/ziel.fifo"
start
sleep 1 # ten ticks at the faked speed
closed() { menu b; sleep 0.5; ! kill -0 "$APP_PID" 2>/dev/null; }
WAIT_MAX=30 wait_for closed || fail "window frozen with a FIFO as target"
wait "$APP_PID" || true
APP_PID=
if read -r -t 0.2 -n 1 -u 3 _; then fail "data written into the FIFO"; fi
exec 3<&-
echo "FIFO target: window kept working, nothing written"

# 2. The settings file itself as target.
settings "$WORK/Sagotron.INI"
start
sleep 1
grep -q WWWW "$WORK/Sagotron.INI" && fail "announcement written into the settings file"
menu e
WAIT_MAX=30 wait_for xdotool search --name "^Sagotron - Einstellungen\$" >/dev/null
DLG=$(xdotool search --limit 1 --name "^Sagotron - Einstellungen\$")
xdotool windowfocus --sync "$DLG" 2>/dev/null || true
xdotool key Return
WAIT_MAX=30 wait_for xdotool search --name "^Fehler\$" >/dev/null || fail "no error box"
xdotool key Return
sleep 1
xdotool search --name "^Sagotron - Einstellungen\$" >/dev/null || fail "dialog closed"
[ -e "$WORK/Sagotron.INI.Original" ] && fail "settings file renamed"
grep -q '^\[Immer\]' "$WORK/Sagotron.INI" || fail "settings file lost"
grep -q WWWW "$WORK/Sagotron.INI" && fail "announcement written into the settings file"
echo "settings file as target: refused, never written"
echo "2 passed, 0 failed"
