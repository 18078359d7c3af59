#!/usr/bin/env bash
# Another program deletes or rewrites the target, with the real program under
# Xvfb on a clock sped up 6 times (a tick every 10 s): either way the target
# gets the applying announcement again at the next tick, and after a rewrite
# the status line (as a screen reader reads it) says so until the tick after.
# Once under an all-week entry, once under an exception of the day.
set -euo pipefail
BIN=$1
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/lib.sh"
command -v faketime >/dev/null || { echo "SKIP: faketime fehlt" >&2; exit 77; }
[ -n "${A11Y_SESSION:-}" ] || { run_in_a11y_session "$0" "$@"; exit $?; }

make_work APP_PID LESER_PID

cp "$BIN" "$WORK/sagotron"
printf 'IMMER' >"$WORK/immer.wav"
printf 'FEIERTAG, LAENGER' >"$WORK/feiertag.wav"
start_xvfb
export XDG_CONFIG_HOME="$WORK/config"
holds() { cmp -s "$WORK/ziel.wav" "$WORK/$1.wav"; }

# $1: the announcement that applies; $2: extra keys of the profile; $3: the
# status line after the rewrite was put right.
run() {
    local ansage=$1
    printf 'ANRUFBEANTWORTER' >"$WORK/ziel.wav"
    write_plan_ini "$WORK/Sagotron.INI" "$WORK/ziel.wav" Immer \
        1111111 00:00 23:59 "$WORK/immer.wav"
    printf '%s' "$2" >>"$WORK/Sagotron.INI"
    faketime -f "@2026-12-24 12:00:10 x6" "$WORK/sagotron" >"$WORK/out.log" 2>&1 &
    APP_PID=$!
    find_window "^Sagotron  -  Profil: Immer\$" || fail "no main window"
    WAIT_MAX=60 wait_for holds "$ansage" || fail "$ansage: not copied at the first tick"
    # The first read starts the accessibility bus and the window's tree,
    # which can take longer than the one tick the note below stands for.
    atspi_read status >/dev/null || true

    rm "$WORK/ziel.wav"
    WAIT_MAX=60 wait_for holds "$ansage" || fail "$ansage: deleted target not put back"
    echo "$ansage: deleted target put back"

    # The note stands for one tick (10 s here): the reader is on the label
    # before the rewrite and reads it over and over until the note is there.
    rm -f "$WORK/bereit"
    WAIT_MAX=60 A11Y_EXPECT="Zieldatei war von einem anderen Programm geändert · $3" \
        atspi_read --ready "$WORK/bereit" status >"$WORK/status.txt" 2>&1 &
    LESER_PID=$!
    WAIT_MAX=60 wait_for test -e "$WORK/bereit" || fail "$ansage: status line not read"
    printf 'EIGENE' >"$WORK/ziel.wav"
    WAIT_MAX=60 wait_for holds "$ansage" || fail "$ansage: rewritten target not put back"
    wait "$LESER_PID" || fail "$ansage: status line: $(cat "$WORK/status.txt")"
    LESER_PID=
    echo "$ansage: rewritten target put back, status line says so"
    # Closed as a user does (faketime's child would outlive a signal to it).
    WAIT_MAX=30 wait_for close_by_menu || fail "did not close"
    wait "$APP_PID" 2>/dev/null || true
    APP_PID=
}

run immer "" "Jetzt: immer.wav (Mo-So 00:00-23:59)"
run feiertag "$(printf 'Ausnahmen=1\nAVon0=24.12.2026\nABis0=24.12.2026\nAAnsage0="%s"\nAName0="Fest"\n' \
    "$WORK/feiertag.wav")" "Ausnahme Fest bis 24.12.: feiertag.wav · ab Fr 00:00 Uhr: immer.wav"
echo "2 passed, 0 failed"
