#!/usr/bin/env bash
# "sagotron --status" as a monitoring system runs it: no display, a clock
# standing still (libfaketime), a table of settings files and targets; each row checks
# the exit code (0 OK, 1 WARNING, 2 CRITICAL, 3 UNKNOWN) and the printed line,
# and that the settings file and the instance lock stay as they were. Last
# the real program: running, and killed with its lock left behind.
set -euo pipefail
BIN=$1
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/lib.sh"
command -v faketime >/dev/null || { echo "SKIP: faketime fehlt" >&2; exit 77; }
make_work

cp "$BIN" "$WORK/sagotron"
printf 'BUERO' >"$WORK/buero.wav"
printf 'ABEND' >"$WORK/abend.wav"
printf 'FEIER' >"$WORK/feier.wav"
INI=$WORK/Sagotron.INI
ZIEL=$WORK/ziel.wav
export TZ=UTC LC_ALL=C.UTF-8
unset DISPLAY WAYLAND_DISPLAY
# The library itself: the faketime wrapper's semaphores can collide when many
# runs start at once. libfaketime is preloaded before a sanitizer's runtime.
FAKELIB=$(ls /usr/lib/*/faketime/libfaketime.so.1 2>/dev/null | head -n1)
[ -n "$FAKELIB" ] || { echo "SKIP: libfaketime fehlt" >&2; exit 77; }
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"

werktag() {
    write_plan_ini "$INI" "$ZIEL" Werktag \
        0111110 08:00 17:59 "$WORK/buero.wav" \
        0111110 18:00 23:59 "$WORK/abend.wav"
}
# The plan above with a switch-now to feier.wav from Wednesday 10:00 until $1.
sofort_bis() {
    werktag
    sed -i "/^\[System\]/a SofortAnsage=\"$WORK/feier.wav\"\nSofortSeit=23.12.2026 10:00\nSofortBis=$1" "$INI"
}
ziel() { printf '%s' "$1" >"$ZIEL"; }
# A lock as a running program of this machine writes it, held by a process
# that stays for the table.
sleep 600 &
HALTER=$!
WORK_PIDS="$WORK_PIDS HALTER"
halten() { printf '%s\nsagotron\n%s\n' "$HALTER" "$(hostname)" >"$INI.lock"; }

# A reading without end must not take the machine's memory with it (a
# sanitizer's runtime reserves more address space than any cap allows).
MEMCAP=2000000
ldd "$BIN" | grep -q 'libasan\|libtsan' && MEMCAP=

failed=0
STUFE=(OK WARNING CRITICAL UNKNOWN)
# NAME RC LINE TIME [OPTION...]: runs --status at TIME (Wednesday 23.12.2026 is the week's
# middle) after the row's setup; LINE is what follows the state, up to the
# performance data.
check() {
    local name=$1 want_rc=$2 want="SAGOTRON ${STUFE[$2]} - $3" at=$4 got rc=0 before= lock=
    [ -f "$INI" ] && before=$(sha256sum <"$INI")
    [ -f "$INI.lock" ] && lock=$(sha256sum <"$INI.lock")
    got=$(cd / && { [ -z "$MEMCAP" ] || ulimit -v "$MEMCAP"; } &&
        timeout 30 env LD_PRELOAD="$FAKELIB" FAKETIME="$at" "$WORK/sagotron" --status "${@:5}" 2>"$WORK/err") || rc=$?
    local after= lock_after=
    [ -f "$INI" ] && after=$(sha256sum <"$INI")
    [ -f "$INI.lock" ] && lock_after=$(sha256sum <"$INI.lock")
    PERF=${got#* | }
    got=${got%% | *}
    if [ "$rc" != "$want_rc" ] || [ "$got" != "$want" ]; then
        echo "FAIL $name: rc $rc (want $want_rc), line '$got'" >&2
        echo "     want line '$want'" >&2
        cat "$WORK/err" >&2
        failed=$((failed + 1))
    elif [ "$before" != "$after" ] || [ "$lock" != "$lock_after" ]; then
        echo "FAIL $name: settings file changed or lock taken" >&2
        failed=$((failed + 1))
    else
        echo "ok   $name"
    fi
}
OK=' · Zieldatei stimmt mit dem Plan überein'
AB=' · Zieldatei weicht vom Plan ab'
BUERO_JETZT='Jetzt: buero.wav (Mo-Fr 08:00-17:59) · ab Mi 18:00 Uhr: abend.wav'

werktag; halten; ziel BUERO
check "in the window, target holds it" 0 "$BUERO_JETZT$OK" "2026-12-23 12:00:00"
[ "$PERF" = "naechster_wechsel=21600s eintraege=2 ausnahmen=0" ] ||
    { echo "FAIL performance data: '$PERF'" >&2; failed=$((failed + 1)); }
# The README's example is this very line.
grep -qxF "SAGOTRON OK - $BUERO_JETZT$OK | $PERF" "$HERE/../../README.md" ||
    { echo "FAIL: the README's example line is not what --status prints" >&2; failed=$((failed + 1)); }
ziel BUERX
check "same size, other bytes" 2 "$BUERO_JETZT$AB" "2026-12-23 12:00:00"
rm -f "$ZIEL"
check "target file missing" 2 "$BUERO_JETZT · Zieldatei nicht vorhanden" "2026-12-23 12:00:00"
ziel BUERO
check "a copy is due in this minute" 1 \
    "Jetzt: abend.wav (Mo-Fr 18:00-23:59) · ab Do 08:00 Uhr: buero.wav$AB, der Wechsel dieser Minute steht noch aus" \
    "2026-12-23 18:00:30"
ziel ABEND
check "outside every window the evening one stays" 0 \
    "Jetzt: abend.wav (bleibt) · ab Mo 08:00 Uhr: buero.wav$OK" "2026-12-26 12:00:00"
check "a window that ended at 17:59 no longer applies" 2 \
    "Jetzt: buero.wav (bleibt) · ab Mi 18:00 Uhr: abend.wav$AB" "2026-12-23 17:59:30"
# Any moment: what plays then, why, and the next change after it; neither the
# target nor the program is asked.
rm -f "$ZIEL"
check "what plays on 24.12. at 13:00" 0 \
    "Do 24.12.2026 13:00: buero.wav (Mo-Fr 08:00-17:59) · ab Do 18:00 Uhr: abend.wav" \
    "2026-12-23 12:00:00" --zeitpunkt "24.12.2026 13:00"
[ "$PERF" = "naechster_wechsel=18000s eintraege=2 ausnahmen=0" ] ||
    { echo "FAIL performance data at a moment: '$PERF'" >&2; failed=$((failed + 1)); }
rm -f "$INI.lock"
ziel BUERO
check "no program runs" 2 "$BUERO_JETZT · Sagotron läuft nicht$OK" "2026-12-23 12:00:00"
printf '%s\nsagotron\n%s\n' 999999999 "$(hostname)" >"$INI.lock"
check "a lock no process holds" 2 "$BUERO_JETZT · Sagotron läuft nicht$OK" "2026-12-23 12:00:00"
halten

sofort_bis "23.12.2026 14:00"
check "switch-now holds the plan back" 2 \
    "Sofortansage feier.wav bis Mi 14:00 Uhr · ab Mi 14:00 Uhr: buero.wav$AB" "2026-12-23 12:00:00"
ziel BUERO
check "switch-now that is over is left in the file" 0 "$BUERO_JETZT$OK" "2026-12-23 15:00:00"

write_plan_ini "$INI" "$ZIEL" Leer
check "empty plan: nothing due" 0 "Jetzt: keine Ansage des Plans (Zieldatei bleibt unverändert)$OK" \
    "2026-12-23 12:00:00"
# Bad values: the texts of the window's boxes on the error output.
write_plan_ini "$INI" "$ZIEL" Kaputt 0000000 8 x "$WORK/buero.wav" 0000000 07:00 y "$WORK/abend.wav"
check "bad values" 0 "Jetzt: keine Ansage des Plans (Zieldatei bleibt unverändert)$OK" \
    "2026-12-23 12:00:00"
err=$(cat "$WORK/err")
[ "$err" = $'Fehler im Zeitformat: 8\nAußerdem im Profil <Kaputt>: 2 Zeitformatfehler' ] ||
    { echo "FAIL bad values: error output '$err'" >&2; failed=$((failed + 1)); }
write_plan_ini "$INI" "" Werktag 0111110 08:00 17:59 "$WORK/buero.wav"
check "no target chosen" 3 "Keine Zieldatei gewählt" "2026-12-23 12:00:00"
rm -f "$INI"
check "no settings file" 3 "Einstellungsdatei $INI nicht vorhanden" "2026-12-23 12:00:00"
# Checked as the window checks it: a FIFO is not waited for, a device not read
# without end, and a file over the limit says so.
mkfifo "$INI"
check "a FIFO as settings file" 3 "Einstellungsdatei $INI nicht lesbar: keine gewöhnliche Datei" \
    "2026-12-23 12:00:00"
rm -f "$INI"
ln -s /dev/zero "$INI"
check "/dev/zero as settings file" 3 "Einstellungsdatei $INI nicht lesbar: keine gewöhnliche Datei" \
    "2026-12-23 12:00:00"
rm -f "$INI"
werktag
truncate -s 17M "$INI"
check "a settings file over 16 MiB" 3 \
    "Die Einstellungsdatei $INI ist größer als 16 MiB und kann nicht gelesen werden." \
    "2026-12-23 12:00:00"
rm -f "$INI"

# The other options print and leave, unknown ones are refused; none needs a
# display either.
out=$("$WORK/sagotron" --help) && [[ $out == *"--status"*"Zeigt diese Hilfe an."* ]] ||
    { echo "FAIL --help: '$out'" >&2; failed=$((failed + 1)); }
out=$("$WORK/sagotron" --version) && [[ $out =~ ^Sagotron\ [0-9]+\.[0-9]+ ]] ||
    { echo "FAIL --version: '$out'" >&2; failed=$((failed + 1)); }
# The command line loads no window library, neither for the check nor for
# switching (the window program is a module of its own).
for args in "--status" "--planmaessig"; do
    libs=$(LD_DEBUG=files "$WORK/sagotron" $args 2>&1 >/dev/null | grep -o 'file=[^ ]*' | sort -u) || true
    [[ $libs == *libQt6Core* ]] && ! grep -q 'Qt6Widgets\|Qt6Gui\|libSDL2\|sagotron-fenster' <<<"$libs" ||
        { echo "FAIL sagotron $args loads the window's libraries: $libs" >&2; failed=$((failed + 1)); }
done
rc=0
"$WORK/sagotron" --status --gibtsnicht >/dev/null 2>"$WORK/err" || rc=$?
[ "$rc" = 1 ] && grep -q gibtsnicht "$WORK/err" ||
    { echo "FAIL unknown option: rc $rc" >&2; failed=$((failed + 1)); }

# The real program: while it runs the check finds it; killed, its lock stays
# behind and the check says that it no longer runs.
write_plan_ini "$INI" "$ZIEL" Immer 1111111 00:00 23:59 "$WORK/buero.wav"
rm -f "$INI.lock" "$ZIEL"
kill "$HALTER"
HALTER=
start_xvfb
export XDG_CONFIG_HOME="$WORK/config"
"$WORK/sagotron" >"$WORK/out.log" 2>&1 &
APP_PID=$!
wait_for cmp -s "$ZIEL" "$WORK/buero.wav" || { echo "FAIL: the program did not switch" >&2; cat "$WORK/out.log" >&2; exit 1; }
real() { rc=0; got=$(cd / && env -u DISPLAY "$WORK/sagotron" --status 2>"$WORK/err") || rc=$?; }
real
[ "$rc" = 0 ] && [[ $got == "SAGOTRON OK - "*"Zieldatei stimmt mit dem Plan überein | "* ]] ||
    { echo "FAIL running program: rc $rc, '$got'" >&2; failed=$((failed + 1)); }
kill -KILL "$APP_PID"
wait "$APP_PID" 2>/dev/null || true
APP_PID=
[ -e "$INI.lock" ] || { echo "FAIL: a killed program left no lock" >&2; failed=$((failed + 1)); }
real
[ "$rc" = 2 ] && [[ $got == "SAGOTRON CRITICAL - "*" · Sagotron läuft nicht · "* ]] ||
    { echo "FAIL killed program: rc $rc, '$got'" >&2; failed=$((failed + 1)); }

[ "$failed" = 0 ] || exit 1
echo "1 passed, 0 failed"
