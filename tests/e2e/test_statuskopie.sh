#!/usr/bin/env bash
# "sagotron --status" learns of a failed copy from the running program (what
# it notes beside its lock, the same as its D-Bus property "Probleme"): the
# real program under Xvfb cannot write its target, while the settings file
# names what the target already holds (as after a backup was put back), so
# that only the program knows that its copy fails. The check needs no bus for
# it; notes that are not those of the lock's holder are not believed.
set -euo pipefail
BIN=$1
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/lib.sh"
for tool in dbus-run-session gdbus python3; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool fehlt" >&2; exit 77; }
done
[ -n "${KOPIE_SESSION:-}" ] || { run_in_session KOPIE_SESSION "$0" "$@"; exit $?; }

cleanup_more() {
    chattr -i "$WORK/ziel" "$WORK/ziel/ziel.wav" 2>/dev/null || true
    chmod -R u+w "$WORK" 2>/dev/null || true
}
make_work APP_PID HALTER
fail() {
    echo "FAIL: $*" >&2
    cat "$WORK/out.log" >&2 2>/dev/null || true
    exit 1
}
export TZ=UTC LC_ALL=C.UTF-8
mkdir -p "$WORK/a" "$WORK/b" "$WORK/ziel"
ZIEL=$WORK/ziel/ziel.wav
wav_tone 8000 1 "$WORK/buero.wav" 0.5 3000
wav_tone 8000 1 "$WORK/feier.wav" 0.5 6000
cp "$WORK/buero.wav" "$ZIEL"
cp "$WORK/buero.wav" "$ZIEL.Original"
plan() { # settings file, announcement of the whole week
    write_plan_ini "$1" "$ZIEL" Immer 1111111 00:00 23:59 "$2"
    sed -i '/^\[System\]/a ZielFormat=WAV PCM_16 8000 1' "$1"
}
# Neither the target nor its folder can be written (root too).
if [ "$(id -u)" -eq 0 ]; then
    chattr +i "$WORK/ziel" "$ZIEL" 2>/dev/null || { echo "SKIP: chattr geht hier nicht" >&2; exit 77; }
else
    chmod a-w "$WORK/ziel" "$ZIEL"
fi

cp "$BIN" "$WORK/a/sagotron"
plan "$WORK/a/Sagotron.INI" "$WORK/feier.wav"
start_xvfb
"$WORK/a/sagotron" >"$WORK/out.log" 2>&1 &
APP_PID=$!
probleme() {
    gdbus call --session --dest de.lumeno.Sagotron --object-path /de/lumeno/Sagotron \
        --method org.freedesktop.DBus.Properties.Get de.lumeno.Sagotron.Steuerung1 Probleme
}
wait_for eval 'probleme 2>/dev/null | grep -qF "Kopie fehlgeschlagen: $WORK/feier.wav"' ||
    fail "the program reports no failed copy: $(probleme 2>&1)"
cmp -s "$ZIEL" "$WORK/buero.wav" || fail "the target was written"
plan "$WORK/a/Sagotron.INI" "$WORK/buero.wav"

status() { # folder of the program -> rc, got
    rc=0
    got=$(cd / && env -u DISPLAY "$1/sagotron" --status 2>"$WORK/err") || rc=$?
}
status "$WORK/a"
[ "$rc" = 1 ] && [[ $got == "SAGOTRON WARNING - "*" · Zieldatei stimmt mit dem Plan überein · Kopie fehlgeschlagen: $WORK/feier.wav | "* ]] ||
    fail "failed copy: rc $rc, '$got'"
# As a monitoring agent runs it, without the session's bus.
rc=0
got=$(cd / && env -u DISPLAY -u DBUS_SESSION_BUS_ADDRESS -u XDG_RUNTIME_DIR \
    "$WORK/a/sagotron" --status 2>"$WORK/err") || rc=$?
[ "$rc" = 1 ] && [[ $got == "SAGOTRON WARNING - "*" · Kopie fehlgeschlagen: $WORK/feier.wav | "* ]] ||
    fail "without a bus: rc $rc, '$got'"
# Another line whose lock a process holds that did not write the notes.
cp "$BIN" "$WORK/b/sagotron"
plan "$WORK/b/Sagotron.INI" "$WORK/buero.wav"
cp "$WORK/a/Sagotron.INI.probleme" "$WORK/b/"
sleep 600 &
HALTER=$!
printf '%s\nsagotron\n%s\n' "$HALTER" "$(hostname)" >"$WORK/b/Sagotron.INI.lock"
status "$WORK/b"
[ "$rc" = 0 ] && [[ $got == "SAGOTRON OK - "*" · Zieldatei stimmt mit dem Plan überein | "* ]] ||
    fail "another program's problems: rc $rc, '$got'"
echo "1 passed, 0 failed"
