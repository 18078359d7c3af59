#!/usr/bin/env bash
# Reads the real program's main window as a screen reader does (AT-SPI in a
# private session bus): the caption, the status line (no target chosen) and the
# check mark of "Beim Anmelden starten", which follows an autostart entry
# that exists before the start.
set -euo pipefail
BIN=$1
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/lib.sh"
[ -n "${A11Y_SESSION:-}" ] || { run_in_a11y_session "$0" "$@"; exit $?; }

make_work

cp "$BIN" "$WORK/sagotron"
printf 'BUERO' >"$WORK/buero.wav"
cat >"$WORK/Sagotron.INI" <<INI
[System]
First=1
AktProfil=Werktag

[Werktag]
Lines=1
Tag0="0111110"
Start0="08:00"
Ende0="17:59"
Ansage0="$WORK/buero.wav"
INI

start_xvfb

run() {
    "$WORK/sagotron" >"$WORK/out.log" 2>&1 &
    APP_PID=$!
}
stop() {
    kill "$APP_PID"
    wait "$APP_PID" || true
    APP_PID=
}

run
A11Y_EXPECT="Sagotron  -  Profil: Werktag" atspi_read window >/dev/null || fail "caption"
echo "caption read"
status=$(atspi_read status) || fail "status line not found"
[ "$status" = "Keine Zieldatei gewählt" ] || fail "status line reads '$status'"
echo "status line found: $status"
A11Y_EXPECT=0 atspi_read checked "Beim Anmelden starten" >/dev/null || fail "check mark without entry"
stop

mkdir -p "$XDG_CONFIG_HOME/autostart"
printf '[Desktop Entry]\nType=Application\nName=Sagotron\nExec=%s\n' "$WORK/sagotron" \
    >"$XDG_CONFIG_HOME/autostart/de.lumeno.Sagotron.desktop"
run
A11Y_EXPECT=1 atspi_read checked "Beim Anmelden starten" >/dev/null || fail "check mark with entry"
echo "check mark follows the autostart entry"
stop
echo "1 passed, 0 failed"
