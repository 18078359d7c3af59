# Shared helpers for the end-to-end scripts (sourced, not a test itself).

# Makes the script's temporary folder $WORK and, on exit, ends the processes
# whose ids stand in the variables named (APP_PID when none) with signal
# $KILL_SIGNAL (default TERM) and waits up to 10 s for them to end, runs the
# script's cleanup_more when it has one, ends the accessibility bus of a
# script run in its own session, ends Xvfb and removes the folder.
make_work() {
    clear_stale_faketime
    WORK=$(mktemp -d)
    WORK_PIDS=${*:-APP_PID}
    trap work_cleanup EXIT
}
work_cleanup() {
    local v
    for v in $WORK_PIDS; do
        [ -n "${!v:-}" ] && kill "-${KILL_SIGNAL:-TERM}" "${!v}" 2>/dev/null || true
    done
    # A program that is still ending writes into $WORK (its settings, its
    # lock): the folder goes once it has ended.
    for v in $WORK_PIDS; do
        [ -n "${!v:-}" ] && WAIT_MAX=10 wait_for gone "${!v}" || true
    done
    if declare -F cleanup_more >/dev/null; then cleanup_more || true; fi
    [ -n "${A11Y_SESSION:-}" ] && stop_a11y
    [ -n "${XVFB_PID:-}" ] && kill "$XVFB_PID" 2>/dev/null || true
    rm -rf "$WORK"
    clear_stale_faketime
}

gone() { ! kill -0 "$1" 2>/dev/null; }

# Ends the script as skipped unless every command named is installed.
need() {
    local tool
    for tool in "$@"; do
        command -v "$tool" >/dev/null || { echo "SKIP: $tool fehlt" >&2; exit 77; }
    done
}

# Ends the script with its reason and what the program printed; a script
# with more to show defines its own.
fail() {
    echo "FAIL: $*" >&2
    cat "${WORK:-/nonexistent}/out.log" >&2 2>/dev/null || true
    exit 1
}

# The faketime wrapper names its semaphore and shared memory after its own
# process id and leaves both behind when it is killed; a later wrapper that
# gets the same id then fails with "sem_open: File exists". Those of wrappers
# that no longer run are removed.
clear_stale_faketime() {
    local f pid
    for f in /dev/shm/sem.faketime_sem_* /dev/shm/faketime_shm_*; do
        [ -e "$f" ] || continue
        pid=${f##*_}
        case $pid in *[!0-9]*|'') continue ;; esac
        [ -d "/proc/$pid" ] || rm -f "$f"
    done
}

# Waits until "$@" succeeds, at most $WAIT_MAX seconds (default 60).
wait_for() {
    local deadline=$(( $(date +%s) + ${WAIT_MAX:-60} ))
    until "$@"; do
        [ "$(date +%s)" -ge "$deadline" ] && return 1
        sleep 0.2
    done
}

# Starts Xvfb on a display it picks itself (parallel runs cannot collide) and
# exports DISPLAY.
start_xvfb() {
    local fifo n
    fifo=$(mktemp -u)
    mkfifo "$fifo"
    # -noreset: a server that resets when its last client leaves refuses
    # the program that connects in that moment.
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$fifo" >/dev/null 2>&1 &
    XVFB_PID=$!
    read -r -t 60 n <"$fifo" || { rm -f "$fifo"; echo "Xvfb did not start" >&2; return 1; }
    rm -f "$fifo"
    export DISPLAY=":$n"
    # The real window system, whatever the test run sets for the unit tests.
    export QT_QPA_PLATFORM=xcb
    # libfaketime is preloaded before a sanitizer build's runtime.
    export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"
    wait_for xdpyinfo_ok
}
xdpyinfo_ok() { xdotool getdisplaygeometry >/dev/null 2>&1; }

# The value of KEY in SECTION of an INI file.
ini_get() {
    awk -v s="[$2]" -v k="$3" -F'=' '
        { sub(/\r$/, "") }
        /^\[/ { in_s = (tolower($0) == tolower(s)); next }
        in_s && tolower($1) == tolower(k) { sub(/^[^=]*=/, ""); print; exit }' "$1"
}

# Screen-reader access. Screen readers read programs over AT-SPI, a D-Bus
# service of the desktop session: its bus launcher (at-spi-bus-launcher,
# started on demand by D-Bus activation) runs a bus of its own on which the
# program's accessibility bridge and the reader meet. What works under Xvfb:
# - a private session bus from dbus-run-session;
# - QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 for the program: Qt's bridge otherwise
#   registers only when the launcher reports a running screen reader at
#   start, and setting that flag on the launcher (ScreenReaderEnabled) writes
#   it into the user's GSettings;
# - the XDG folders in a temporary folder and GSETTINGS_BACKEND=memory, so
#   that neither the launcher nor dconf writes into the user's own settings.
# The reader is tests/e2e/atspi_read.py (pyatspi, the Python of the system).

# Runs the calling script again inside such a session and returns its exit
# status. Use at the top of a script, after sourcing this file:
#   [ -n "${A11Y_SESSION:-}" ] || { run_in_a11y_session "$0" "$@"; exit $?; }
# Exits 77 (skipped) when the tools are missing.
run_in_a11y_session() {
    local tool home rc=0
    for tool in dbus-run-session /usr/libexec/at-spi-bus-launcher; do
        command -v "$tool" >/dev/null || { echo "SKIP: $tool fehlt (dbus, at-spi2-core)" >&2; return 77; }
    done
    a11y_python >/dev/null || { echo "SKIP: pyatspi fehlt (python3-pyatspi)" >&2; return 77; }
    home=$(mktemp -d)
    mkdir -p "$home/config" "$home/data" "$home/cache"
    # The whole session ends with the script; `timeout` signals its process
    # group if the script hangs.
    env -u DBUS_SESSION_BUS_ADDRESS -u AT_SPI_BUS_ADDRESS -u NO_AT_BRIDGE \
        A11Y_SESSION=1 XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" \
        XDG_CACHE_HOME="$home/cache" XDG_RUNTIME_DIR="$home" GSETTINGS_BACKEND=memory \
        QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 \
        timeout -k 10 "${A11Y_MAX:-600}" dbus-run-session -- bash "$@" || rc=$?
    rm -rf "$home"
    return "$rc"
}

# Runs the calling script again on a private session bus of its own, with
# the XDG folders in a temporary folder and no accessibility bridge, and
# returns its exit status; $1 names the variable that marks the inner run:
#   [ -n "${TRAY_SESSION:-}" ] || { run_in_session TRAY_SESSION "$0" "$@"; exit $?; }
run_in_session() {
    local mark=$1 home rc=0
    shift
    home=$(mktemp -d)
    mkdir -p "$home/config" "$home/data" "$home/cache"
    env -u DBUS_SESSION_BUS_ADDRESS -u AT_SPI_BUS_ADDRESS "$mark=1" NO_AT_BRIDGE=1 \
        XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" XDG_CACHE_HOME="$home/cache" \
        XDG_RUNTIME_DIR="$home" GSETTINGS_BACKEND=memory \
        timeout -k 10 600 dbus-run-session -- bash "$@" || rc=$?
    rm -rf "$home"
    return "$rc"
}

# The Python that has pyatspi (a virtualenv's or pyenv's python3 often lacks
# the system's GObject bindings).
a11y_python() {
    local p
    for p in /usr/bin/python3 python3; do
        "$p" -c 'import pyatspi' >/dev/null 2>&1 && { echo "$p"; return 0; }
    done
    return 1
}

# Prints what a screen reader reads of the running program (see
# atspi_read.py: window | status | checked ITEM | mark ROW), waiting up to $WAIT_MAX
# seconds (default 60); with A11Y_EXPECT set, waits for that text.
atspi_read() {
    "$(a11y_python)" "$(dirname "${BASH_SOURCE[0]}")/atspi_read.py" \
        --timeout "${WAIT_MAX:-60}" ${A11Y_EXPECT+--expect "$A11Y_EXPECT"} "$@"
}

# Ends the session's AT-SPI launcher (it takes its bus and registry with it);
# the session bus itself ends with dbus-run-session.
stop_a11y() {
    local pid
    pid=$(dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.GetConnectionUnixProcessID string:org.a11y.Bus 2>/dev/null |
        awk '/uint32/ { print $2 }') || true
    [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
}

# Waits up to 60 s for a window whose title matches $1 and sets WIN to the
# first one; further arguments narrow the search (--all --pid PID).
find_window() {
    local title=$1
    shift
    WAIT_MAX=60 wait_for xdotool search "$@" --name "$title" >/dev/null || return 1
    WIN=$(xdotool search "$@" --limit 1 --name "$title")
}

# Alt+$1 opens a menu of window $WIN, then the key $2 (an item's letter).
menu_key() {
    xdotool windowfocus --sync "$WIN" 2>/dev/null || true
    xdotool key --clearmodifiers "alt+$1"
    sleep 0.5
    xdotool key "$2"
}

# "Datei" > "Beenden" on window $WIN; true once process $APP_PID is gone
# (for wait_for).
close_by_menu() {
    menu_key d b
    ! kill -0 "$APP_PID" 2>/dev/null
}

# Writes the settings file FILE with target ZIEL and the profile PROFIL as the
# current one, holding one line per group of four further arguments: days
# ("0111110", Monday first), start, end, announcement.
#   write_plan_ini FILE ZIEL PROFIL TAG START ENDE ANSAGE [TAG START ENDE ANSAGE ...]
write_plan_ini() {
    local file=$1 ziel=$2 profil=$3 i=0
    shift 3
    {
        printf '[System]\nFirst=1\nAktProfil=%s\nZiel=%s\n\n[%s]\nLines=%d\n' \
            "$profil" "$ziel" "$profil" $(($# / 4))
        while [ $# -ge 4 ]; do
            printf 'Tag%d="%s"\nStart%d="%s"\nEnde%d="%s"\nAnsage%d="%s"\n' \
                "$i" "$1" "$i" "$2" "$i" "$3" "$i" "$4"
            i=$((i + 1))
            shift 4
        done
    } >"$file"
}

# The target across a moment on a fake clock that the program and the
# checker share (FAKETIME_DONT_RESET), 600 times fast:
# cross_moment <fake start> <moment> <before> <after> starts $WORK/sagotron
# and fails unless $WORK/ziel.wav holds $WORK/<before>.wav first and
# <after>.wav from the first tick after the moment, never before it. The
# script calls make_work RUN_PID and exports WORK.
cross_moment() {
    [ -f "$WORK/check.sh" ] || write_cross_check
    FAKETIME_DONT_RESET=1 faketime -f "@$1 x600" bash "$WORK/check.sh" \
        "$(date -d "$2" +%s)" "$3" "$4" &
    RUN_PID=$!
    if ! wait "$RUN_PID"; then
        RUN_PID=
        cat "$WORK/out.log" >&2 || true
        exit 1
    fi
    RUN_PID=
}
write_cross_check() {
    cat >"$WORK/check.sh" <<'CHECK'
set -u
GRENZE=$1 VORHER=$2 NACHHER=$3
"$WORK/sagotron" >>"$WORK/out.log" 2>&1 &
APP=$!
fail() { echo "FAIL: $*" >&2; kill $APP; wait $APP 2>/dev/null; exit 1; }
holds() { cmp -s "$WORK/ziel.wav" "$WORK/$1.wav"; }
sah_vorher=0
while :; do
    t1=$(date +%s)
    if holds "$NACHHER"; then
        t2=$(date +%s)
        [ "$t2" -ge "$GRENZE" ] || fail "$NACHHER.wav $((GRENZE - t2)) s zu früh"
        [ "$sah_vorher" = 1 ] || fail "$VORHER.wav nie gesehen"
        echo "$NACHHER ab $(( t2 - GRENZE )) s danach"
        break
    fi
    holds "$VORHER" && sah_vorher=1
    # The first tick after the moment is a minute at most; thirty allow for
    # a loaded machine (three real seconds).
    [ "$t1" -lt $((GRENZE + 1800)) ] || fail "kein $NACHHER.wav nach der Grenze"
    sleep 0.02
done
kill $APP
wait $APP 2>/dev/null
exit 0
CHECK
}

# A 16-bit WAV file: RATE CHANNELS FILE [SECONDS (0.5)] [AMPLITUDE (3000, a
# 697 Hz tone at about -21 LUFS; 0 is digital silence)].
wav_tone() {
    python3 - "$@" <<'PY'
import math, struct, sys, wave
rate, channels, path = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
seconds = float(sys.argv[4]) if len(sys.argv) > 4 else 0.5
amplitude = int(sys.argv[5]) if len(sys.argv) > 5 else 3000
with wave.open(path, "wb") as w:
    w.setnchannels(channels)
    w.setsampwidth(2)
    w.setframerate(rate)
    frames = bytearray()
    for i in range(int(rate * seconds)):
        v = int(amplitude * math.sin(2 * math.pi * 697 * i / rate))
        frames += struct.pack("<h", v) * channels
    w.writeframes(bytes(frames))
PY
}

# Puts the program BIN into $WORK, gives the target $WORK/ziel.wav the
# machine's own announcement (8 kHz mono) as its original and writes a plan
# that plays that all week.
week_of_original() {
    cp "$1" "$WORK/sagotron"
    wav_tone 8000 1 "$WORK/ziel.wav.Original"
    write_plan_ini "$WORK/Sagotron.INI" "$WORK/ziel.wav" Woche \
        1111111 00:00 23:59 "$WORK/ziel.wav.Original"
}

# In the entry dialog $DLG of the program $APP_PID, types FILE into the file
# dialog of "..." beside the announcement and waits until that closes. Leaves
# the entry dialog's corner in X and Y (without a window manager the
# window's corner is its client area's).
choose_announcement() {
    eval "$(xdotool getwindowgeometry --shell "$DLG")"
    xdotool mousemove $((X + 327)) $((Y + 110)) click 1 # "..." beside the announcement
    find_window "^Ansage-Dateien laden\$" --pid "$APP_PID" || fail "no file dialog"
    xdotool windowfocus --sync "$WIN" 2>/dev/null || true
    xdotool type --delay 20 "$1"
    xdotool key Return
    WAIT_MAX=30 wait_for sh -c "! xdotool search --pid $APP_PID --name '^Ansage-Dateien laden\$' >/dev/null" ||
        fail "file dialog still open"
}

# The id of the program's message box titled $1, if one is open.
box_of_app() { xdotool search --all --pid "$APP_PID" --name "^$1\$" 2>/dev/null | head -n1; }
# Answers the box titled $1 with its default button; fails when there is no
# such box or it stays open.
answer() {
    local box
    box=$(box_of_app "$1")
    [ -n "$box" ] || return 1
    xdotool windowfocus --sync "$box" 2>/dev/null || true
    xdotool key Return
    sleep 0.3
    [ -z "$(box_of_app "$1")" ]
}
