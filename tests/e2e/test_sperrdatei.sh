#!/usr/bin/env bash
# The start around the lock file and the settings file: a lock that no
# running program of this machine holds (empty, junk, another machine's) is
# taken over, another machine's with a word in the status line and a
# notification but never a box (nobody may be there to answer it); with the program's folder
# read-only and no per-user folder possible the settings beside the program
# are still read, and the program runs without a lock and says so in the
# status line, never claiming to run already; a settings file too large to
# read stops the start with a message instead of a silent first start.
set -euo pipefail
BIN=$1
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/lib.sh"
[ -n "${A11Y_SESSION:-}" ] || { run_in_a11y_session "$0" "$@"; exit $?; }

cleanup_more() {
    [ -n "${SVC_PID:-}" ] && kill "$SVC_PID" 2>/dev/null || true
    chattr -i "$WORK/prog" 2>/dev/null || true
    chmod -R u+w "$WORK" 2>/dev/null || true
}
make_work

mkdir "$WORK/prog"
cp "$BIN" "$WORK/prog/sagotron"
INI="$WORK/prog/Sagotron.INI"
TITLE="^Sagotron  -  Profil: Werktag\$"
write_ini() {
    write_plan_ini "$INI" "$WORK/ziel.wav" Werktag 1111111 00:00 23:59 "$WORK/tag.wav"
}
printf 'TAG' >"$WORK/tag.wav"
start_xvfb
export XDG_CONFIG_HOME="$WORK/config"
# The desktop's notification service, stood in for on the session's bus.
/usr/bin/python3 "$HERE/desktop_services.py" serve "$WORK/bus.log" &
SVC_PID=$!
wait_for grep -qs '^ready' "$WORK/bus.log" || fail "stand-in services did not start"

start_app() {
    "$WORK/prog/sagotron" >>"$WORK/out.log" 2>&1 &
    APP_PID=$!
}
stop_app() {
    kill -TERM "$APP_PID"
    wait "$APP_PID" || fail "exit status $?"
    APP_PID=
}

# Lock files that cannot be shown to belong to a running program here.
for kind in empty junk foreign; do
    write_ini
    case $kind in
    empty) : >"$INI.lock" ;;
    junk) printf '\377\376 kaputt\n\n' >"$INI.lock" ;;
    foreign) printf '4711\nsagotron\nbuero-pc\n0123456789abcdef0123456789abcdef\n' >"$INI.lock" ;;
    esac
    start_app
    find_window "$TITLE" --all --pid "$APP_PID" || fail "$kind: the program did not start"
    if [ $kind = foreign ]; then
        # Switched at once, with nobody at the screen.
        wait_for cmp -s "$WORK/tag.wav" "$WORK/ziel.wav" || fail "$kind: nothing switched"
        A11Y_EXPECT="Sperrdatei vom Rechner buero-pc übernommen ($INI.lock)" atspi_read status ||
            fail "$kind: status line '$(atspi_read status)'"
        note="notify Die Sperrdatei $INI.lock stammt vom Rechner buero-pc. Sagotron übernimmt sie."
        wait_for grep -qxF "$note" "$WORK/bus.log" || fail "$kind: no notification"
    fi
    [ -z "$(box_of_app Information)" ] || fail "$kind: a message box"
    head -n1 "$INI.lock" | grep -qx "$APP_PID" || fail "$kind: lock not taken over"
    rm -f "$WORK/ziel.wav"
    stop_app
    echo "lock file $kind: taken over"
done

# No lock anywhere: the program's folder read-only, a file where the
# per-user folder would be.
write_ini
printf 'x' >"$WORK/config-file"
chmod a-w "$WORK/prog"
[ "$(id -u)" -eq 0 ] && chattr +i "$WORK/prog"
touch "$WORK/prog/probe" 2>/dev/null && fail "program folder is writable"
XDG_CONFIG_HOME="$WORK/config-file" "$WORK/prog/sagotron" >>"$WORK/out.log" 2>&1 &
APP_PID=$!
find_window "$TITLE" --all --pid "$APP_PID" ||
    fail "no lock possible: the settings beside the program were not read"
[ -z "$(box_of_app Information)" ] || fail "no lock possible: a message box"
status=$(A11Y_EXPECT="Keine Sperrdatei möglich: ein zweites Sagotron würde nicht bemerkt ($WORK/config-file/Sagotron/Sagotron.INI.lock)" \
    atspi_read status) || fail "no lock possible: status line '$status'"
stop_app
chattr -i "$WORK/prog" 2>/dev/null || true
chmod u+w "$WORK/prog"
echo "no lock possible: runs and says so"

# Larger than the limit: a message naming the file, no window, nothing
# written.
{
    printf '[System]\nFirst=1\n;'
    head -c $((16 * 1024 * 1024)) /dev/zero | tr '\0' x
    printf '\n'
} >"$INI"
cp "$INI" "$WORK/before.ini"
start_app
WAIT_MAX=60 wait_for answer Fehler || fail "too large: no message"
rc=0
wait "$APP_PID" || rc=$?
APP_PID=
[ "$rc" -eq 1 ] || fail "too large: exit status $rc"
cmp -s "$INI" "$WORK/before.ini" || fail "too large: the file changed"
echo "too large: refused with a message"
echo "1 passed, 0 failed"
