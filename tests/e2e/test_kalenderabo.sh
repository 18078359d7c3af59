#!/usr/bin/env bash
# A subscribed calendar over http: a web server of the test on 127.0.0.1
# serves a private calendar address with a token in it. The real program
# under Xvfb, on a clock sped up 600 times and started two hours before a
# meeting, must switch the target to the calendar's announcement from the
# first tick after the meeting's start, and mark the exception as the
# subscription's. With the server gone, a new start keeps the event, and
# `--status` warns, naming the host only; the token shows in no output.
set -euo pipefail
BIN=$1
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/lib.sh"
command -v faketime >/dev/null || { echo "SKIP: faketime fehlt" >&2; exit 77; }

make_work RUN_PID SERVER_PID APP_PID
cp "$BIN" "$WORK/sagotron"
# Real sound, so that --status finds nothing wrong with it.
wav_tone 8000 1 "$WORK/tag.wav" 0.5
wav_tone 8000 1 "$WORK/termin.wav" 0.7
printf 'ANRUFBEANTWORTER' >"$WORK/ziel.wav"

TOKEN=t0k3n-e2e-Geheim
mkdir -p "$WORK/web/privat/$TOKEN"
# A meeting on the local wall clock, and one cancelled at the same time.
cat >"$WORK/web/privat/$TOKEN/basic.ics" <<'ICS'
BEGIN:VCALENDAR
VERSION:2.0
PRODID:-//e2e//DE
BEGIN:VEVENT
UID:treffen
SUMMARY:Teamtreffen
DTSTART:20261223T100000
DTEND:20261223T120000
END:VEVENT
BEGIN:VEVENT
UID:abgesagt
SUMMARY:Abgesagt
STATUS:CANCELLED
DTSTART:20261223T080000
DTEND:20261223T120000
END:VEVENT
END:VCALENDAR
ICS

# The server runs on the real clock; it writes its port once it listens.
python3 - "$WORK/web" "$WORK/port" >"$WORK/server.log" 2>&1 <<'PY' &
import functools, http.server, os, sys
handler = functools.partial(http.server.SimpleHTTPRequestHandler, directory=sys.argv[1])
server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
with open(sys.argv[2] + ".neu", "w") as f:
    f.write(str(server.server_address[1]))
os.rename(sys.argv[2] + ".neu", sys.argv[2])
server.serve_forever()
PY
SERVER_PID=$!
WAIT_MAX=30 wait_for test -s "$WORK/port" || fail "no web server"
PORT=$(cat "$WORK/port")

cat >"$WORK/Sagotron.INI" <<INI
[System]
First=1
AktProfil=Woche
Ziel=$WORK/ziel.wav
Abo="http://127.0.0.1:$PORT/privat/$TOKEN/basic.ics"
AboAnsage="$WORK/termin.wav"

[Woche]
Lines=1
Tag0="1111111"
Start0="00:00"
Ende0="23:59"
Ansage0="$WORK/tag.wav"
INI

start_xvfb
export XDG_CONFIG_HOME="$WORK/config"
export WORK

# The cancelled one (from 08:00) would switch before 10:00: the check
# fails when the calendar's announcement comes too early.
cross_moment "2026-12-23 08:00:00" "2026-12-23 10:00:00" tag termin
grep -q "GET /privat/$TOKEN/basic.ics" "$WORK/server.log" || fail "the calendar was never fetched"
[ "$(ini_get "$WORK/Sagotron.INI" Woche AName0)" = '"Teamtreffen"' ] ||
    fail "exception not kept: $(ini_get "$WORK/Sagotron.INI" Woche AName0)"
[ "$(ini_get "$WORK/Sagotron.INI" Woche AAbo0)" = 1 ] || fail "exception not marked"
[ "$(ini_get "$WORK/Sagotron.INI" Woche Ausnahmen)" = 1 ] || fail "cancelled event imported"

# Withheld: the server is gone. A start on the meeting's day still has it.
kill "$SERVER_PID"
wait "$SERVER_PID" 2>/dev/null || true
SERVER_PID=
printf 'ANRUFBEANTWORTER' >"$WORK/ziel.wav"
FAKETIME_DONT_RESET=1 faketime -f "@2026-12-23 11:00:00 x10" "$WORK/sagotron" >>"$WORK/out.log" 2>&1 &
APP_PID=$!
failed() { [ -n "$(ini_get "$WORK/Sagotron.INI" System AboFehlerSeit)" ]; }
WAIT_MAX=60 wait_for failed || fail "the failed read is not kept"
holds() { cmp -s "$WORK/ziel.wav" "$WORK/$1.wav"; }
WAIT_MAX=60 wait_for holds termin || fail "the last good event did not hold"
rc=0
STATUS=$(faketime -f "@2026-12-23 11:05:00" "$WORK/sagotron" --status 2>"$WORK/status.err") || rc=$?
echo "$STATUS"
[ "$rc" = 1 ] || fail "--status gave $rc: $STATUS"
case $STATUS in
    "SAGOTRON WARNING - "*"Kalender (127.0.0.1) seit 23.12.2026 11:"*" nicht lesbar: keine Verbindung"*) ;;
    *) fail "--status: $STATUS" ;;
esac
kill "$APP_PID"
wait "$APP_PID" 2>/dev/null || true
APP_PID=
! grep -q "$TOKEN" "$WORK/out.log" "$WORK/status.err" <(echo "$STATUS") ||
    fail "the token shows in an output"
echo "1 passed, 0 failed"
