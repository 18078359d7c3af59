# Shared helpers for the end-to-end scripts (sourced, not a test itself).

# Waits until "$@" succeeds, at most $WAIT_MAX seconds (default 60).
wait_for() {
    local deadline=$(( $(date +%s) + ${WAIT_MAX:-60} ))
    until "$@"; do
        [ "$(date +%s)" -ge "$deadline" ] && return 1
        sleep 0.2
    done
}

# Starts Xvfb on a free display and exports DISPLAY.
start_xvfb() {
    local n
    for n in $(seq 90 140); do
        [ -e "/tmp/.X$n-lock" ] && continue
        Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
        XVFB_PID=$!
        export DISPLAY=":$n"
        # The real window system, whatever the test run sets for the unit tests.
        export QT_QPA_PLATFORM=xcb
        if wait_for xdpyinfo_ok; then return 0; fi
        kill "$XVFB_PID" 2>/dev/null
    done
    echo "no free X display" >&2
    return 1
}
xdpyinfo_ok() { xdotool getdisplaygeometry >/dev/null 2>&1; }

# The value of KEY in SECTION of an INI file.
ini_get() {
    awk -v s="[$2]" -v k="$3" -F'=' '
        { sub(/\r$/, "") }
        /^\[/ { in_s = (tolower($0) == tolower(s)); next }
        in_s && tolower($1) == tolower(k) { sub(/^[^=]*=/, ""); print; exit }' "$1"
}
