# Shared helpers for the end-to-end scripts (sourced, not a test itself).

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
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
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

# "Datei" > "Beenden" on window $WIN; true once process $APP_PID is gone
# (for wait_for).
close_by_menu() {
    xdotool windowfocus --sync "$WIN" 2>/dev/null || true
    xdotool key --clearmodifiers alt+d
    sleep 0.5
    xdotool key b
    ! kill -0 "$APP_PID" 2>/dev/null
}
