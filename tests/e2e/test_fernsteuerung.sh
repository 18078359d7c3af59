#!/usr/bin/env bash
# The running program switched from outside: its D-Bus interface called with
# gdbus, and "sagotron --sofort" / "--planmaessig" from the command line, on a
# private session bus. Each call is checked at the target, in the settings
# file and in the properties' change signal; refused calls change nothing,
# and with no program running the command line says so and writes nothing.
set -euo pipefail
BIN=$1
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/lib.sh"
for tool in faketime dbus-run-session gdbus; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool fehlt" >&2; exit 77; }
done

[ -n "${FERN_SESSION:-}" ] || { run_in_session FERN_SESSION "$0" "$@"; exit $?; }

cleanup_more() { [ -n "${MON_PID:-}" ] && kill "$MON_PID" 2>/dev/null || true; }
make_work APP_PID
fail() {
    echo "FAIL: $*" >&2
    cat "$WORK/out.log" "$WORK/monitor.log" >&2 2>/dev/null || true
    exit 1
}
export TZ=UTC LC_ALL=C.UTF-8
INI=$WORK/Sagotron.INI
ZIEL=$WORK/ziel.wav
holds() { cmp -s "$ZIEL" "$1"; }
wav() { # file rate channels tone
    /usr/bin/python3 -c 'import sys, wave, math
r, c, f = int(sys.argv[2]), int(sys.argv[3]), float(sys.argv[4])
w = wave.open(sys.argv[1], "wb"); w.setnchannels(c); w.setsampwidth(2); w.setframerate(r)
s = b"".join(int(8000 * math.sin(2 * math.pi * f * i / r)).to_bytes(2, "little", signed=True) * c
             for i in range(r // 2))
w.writeframes(s); w.close()' "$@"
}
dbus_call() {
    gdbus call --session --dest de.lumeno.Sagotron --object-path /de/lumeno/Sagotron \
        --method "de.lumeno.Sagotron.Steuerung1.$1" "${@:2}"
}
prop() {
    gdbus call --session --dest de.lumeno.Sagotron --object-path /de/lumeno/Sagotron \
        --method org.freedesktop.DBus.Properties.Get de.lumeno.Sagotron.Steuerung1 "$1"
}

cp "$BIN" "$WORK/sagotron"
wav "$WORK/buero.wav" 8000 1 440
wav "$WORK/feier.wav" 8000 1 660
wav "$WORK/anders.wav" 44100 2 550
write_plan_ini "$INI" "$ZIEL" Werktag 1111111 00:00 23:59 "$WORK/buero.wav"
sed -i '/^\[System\]/a ZielFormat=WAV PCM_16 8000 1' "$INI"
printf 'EIGENE' >"$ZIEL"

# No program: nothing answers, nothing is written.
cp "$INI" "$WORK/vorher.ini"
rc=0
"$WORK/sagotron" --sofort "$WORK/feier.wav" >"$WORK/cli.out" 2>"$WORK/cli.err" || rc=$?
[ "$rc" = 3 ] || fail "--sofort without a program: exit $rc"
[ "$(cat "$WORK/cli.err")" = "Sagotron läuft nicht" ] || fail "stderr: $(cat "$WORK/cli.err")"
cmp -s "$INI" "$WORK/vorher.ini" || fail "--sofort without a program changed the settings file"
[ "$(cat "$ZIEL")" = EIGENE ] || fail "--sofort without a program changed the target"
[ ! -e "$INI.lock" ] || fail "--sofort without a program left a lock"
rc=0
"$WORK/sagotron" --planmaessig 2>"$WORK/cli.err" || rc=$?
[ "$rc" = 3 ] || fail "--planmaessig without a program: exit $rc"
echo "no program: exit 3, nothing written"

# Preloaded by hand, so that APP_PID is the program itself.
FAKELIB=$(ls /usr/lib/*/faketime/libfaketime.so.1 2>/dev/null | head -n1)
[ -n "$FAKELIB" ] || { echo "SKIP: libfaketime fehlt" >&2; exit 77; }
start_xvfb
LD_PRELOAD=$FAKELIB FAKETIME="@2026-12-23 12:00:00" "$WORK/sagotron" >"$WORK/out.log" 2>&1 &
APP_PID=$!
wait_for holds "$WORK/buero.wav" || fail "the plan's announcement is not in place"
wait_for prop Status >/dev/null 2>&1 || fail "the interface does not answer"
gdbus monitor --session --dest de.lumeno.Sagotron --object-path /de/lumeno/Sagotron \
    >"$WORK/monitor.log" 2>&1 &
MON_PID=$!
# It names the owner once the bus has answered it, after its subscription.
wait_for grep -q "is owned by" "$WORK/monitor.log" || fail "the monitor does not start"
[ "$(prop ZielHaelt)" = "(<'$WORK/buero.wav'>,)" ] || fail "ZielHaelt: $(prop ZielHaelt)"

# Switched at once, kept at once, told at once.
out=$(dbus_call Sofort "$WORK/feier.wav" "" false) || fail "Sofort refused"
[ "$out" = "('$WORK/feier.wav',)" ] || fail "Sofort gave $out"
holds "$WORK/feier.wav" || fail "the switch-now is not in the target when the call returns"
[ "$(ini_get "$INI" System SofortAnsage)" = "\"$WORK/feier.wav\"" ] ||
    fail "SofortAnsage: $(ini_get "$INI" System SofortAnsage)"
[ "$(prop ZielHaelt)" = "(<'$WORK/feier.wav'>,)" ] || fail "ZielHaelt after Sofort: $(prop ZielHaelt)"
wait_for grep -q "PropertiesChanged ('de.lumeno.Sagotron.Steuerung1', {.*'ZielHaelt': <'$WORK/feier.wav'>" \
    "$WORK/monitor.log" || fail "no PropertiesChanged with the new announcement"
grep -q "'Status': <'Sofortansage" "$WORK/monitor.log" ||
    grep -q "'Status': <'[^']*feier.wav" "$WORK/monitor.log" || fail "the status in the signal"
echo "Sofort over D-Bus: target, settings file, PropertiesChanged"

# Refused: the dialog's words, nothing changed.
cp "$INI" "$WORK/vorher.ini"
refused() { # expected-text method args...
    local want=$1 err
    shift
    if err=$(dbus_call "$@" 2>&1); then fail "$* was not refused"; fi
    [[ "$err" == *"de.lumeno.Sagotron.Abgelehnt: $want"* ]] || fail "$*: $err"
}
refused "Die Datei $WORK/fehlt.wav gibt es nicht." Sofort "$WORK/fehlt.wav" "" false
refused "Die Ansage hat" Sofort "$WORK/anders.wav" "" false
refused "Das Ende muss in der Zukunft liegen!" Sofort "$WORK/buero.wav" "23.12.2026 11:00" false
refused "Wählen Sie eine Datei zur Ansage aus!" Sofort "" "" false
refused "Das Ende „morgen“ ist kein Zeitpunkt der Form TT.MM.JJJJ hh:mm." Sofort \
    "$WORK/buero.wav" morgen false
cmp -s "$INI" "$WORK/vorher.ini" || fail "a refused call changed the settings file"
holds "$WORK/feier.wav" || fail "a refused call changed the target"
ls "$WORK" | grep -q '^anders.*\.wav$' && [ "$(ls "$WORK" | grep -c '^anders')" = 1 ] ||
    fail "a refused call left a converted file"
echo "refused calls: the dialog's text, nothing changed"

# The command line, from another folder with a relative path.
rc=0
(cd "$WORK" && ./sagotron --sofort fehlt.wav) 2>"$WORK/cli.err" || rc=$?
[ "$rc" = 1 ] || fail "--sofort of a missing file: exit $rc"
[ "$(cat "$WORK/cli.err")" = "Die Datei $WORK/fehlt.wav gibt es nicht." ] ||
    fail "stderr: $(cat "$WORK/cli.err")"
cmp -s "$INI" "$WORK/vorher.ini" || fail "a refused --sofort changed the settings file"
(cd "$WORK" && ./sagotron --sofort anders.wav --umwandeln --bis "24.12.2026 08:00") ||
    fail "--sofort --umwandeln --bis"
neu=$(ini_get "$INI" System SofortAnsage | tr -d '"')
[ -n "$neu" ] && [ "$neu" != "$WORK/anders.wav" ] && [ -f "$neu" ] || fail "converted file: '$neu'"
holds "$neu" || fail "the converted announcement is not in the target"
[ "$(ini_get "$INI" System SofortBis)" = "24.12.2026 08:00" ] ||
    fail "SofortBis: $(ini_get "$INI" System SofortBis)"
"$WORK/sagotron" --sofort "$WORK/feier.wav" --bis-zum-wechsel || fail "--bis-zum-wechsel"
holds "$WORK/feier.wav" || fail "--bis-zum-wechsel did not switch"
[ -z "$(ini_get "$INI" System SofortBis)" ] || fail "SofortBis kept: $(ini_get "$INI" System SofortBis)"
"$WORK/sagotron" --planmaessig || fail "--planmaessig"
holds "$WORK/buero.wav" || fail "--planmaessig did not give the target back to the plan"
[ -z "$(ini_get "$INI" System SofortAnsage)" ] || fail "SofortAnsage kept after --planmaessig"
rc=0
"$WORK/sagotron" --bis "24.12.2026 08:00" 2>/dev/null || rc=$?
[ "$rc" = 1 ] || fail "--bis without --sofort: exit $rc"
"$WORK/sagotron" --help | grep -q -- '--sofort <DATEI>' || fail "--help does not list --sofort"
"$WORK/sagotron" --help | grep -q -- '--planmaessig' || fail "--help does not list --planmaessig"
echo "command line: exit 1 with the reason, --umwandeln, --bis, --planmaessig"

# A second program (another settings file) finds the name taken and runs
# as before; the first keeps answering.
mkdir "$WORK/zwei"
cp "$BIN" "$WORK/zwei/sagotron"
write_plan_ini "$WORK/zwei/Sagotron.INI" "$WORK/zwei/ziel.wav" Werktag 1111111 00:00 23:59 \
    "$WORK/feier.wav"
LD_PRELOAD=$FAKELIB FAKETIME="@2026-12-23 12:00:00" "$WORK/zwei/sagotron" >>"$WORK/out.log" 2>&1 &
ZWEI_PID=$!
WORK_PIDS="APP_PID ZWEI_PID"
wait_for cmp -s "$WORK/zwei/ziel.wav" "$WORK/feier.wav" || fail "the second program does not switch"
sleep 1
kill -0 "$ZWEI_PID" || fail "the second program ended"
"$WORK/sagotron" --sofort "$WORK/feier.wav" || fail "the first program no longer answers"
holds "$WORK/feier.wav" || fail "the first program did not switch"
kill "$ZWEI_PID"
wait "$ZWEI_PID" 2>/dev/null || true
ZWEI_PID=
echo "a second program runs without the name"

kill "$APP_PID"
wait "$APP_PID" 2>/dev/null || true
APP_PID=
rc=0
"$WORK/sagotron" --planmaessig 2>/dev/null || rc=$?
[ "$rc" = 3 ] || fail "--planmaessig after the end: exit $rc"
echo "1 passed, 0 failed"
