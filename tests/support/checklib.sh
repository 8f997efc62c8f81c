# What the check scripts share; each sources it after `set -euo pipefail`:
#   source "$(dirname "${BASH_SOURCE[0]}")/../support/checklib.sh"
# The first part serves every script, the second the ones that drive the editor's windows on
# an X display of their own.

# Ends the script with "FAIL: MESSAGE" on stderr.
fail() { echo "FAIL: $*" >&2; exit 1; }
log() { echo "[$(date +%T)] $*"; }

# Polls `condition` every 0.2 s for up to `seconds`.
wait_for() {
    local seconds=$1
    shift
    local deadline=$((SECONDS + seconds))
    until "$@"; do
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.2
    done
}

# Makes a scratch folder, `scratch`, removed when the script ends.
make_scratch() {
    scratch=$(mktemp -d)
    trap 'rm -rf "$scratch"' EXIT
}

# ---- The editor on an X display of the script's own ----
# The script sets `work`, the folder its screenshots and logs go to (editor*.log for what
# each editor it starts prints), and `editor_pid` while an editor it started runs; it
# installs `cleanup` with `trap cleanup EXIT`.
xvfb_pid=
wm_pid=
editor_pid=

# Makes `work` anew as the home of the programs the script starts, with the XDG folders in
# it: runtime, config, state and cache.
make_home() {
    work=$1
    rm -rf "$work"
    mkdir -p "$work/runtime" "$work/config" "$work/state" "$work/cache"
    chmod 700 "$work/runtime"
    export XDG_RUNTIME_DIR="$work/runtime" XDG_CONFIG_HOME="$work/config" XDG_STATE_HOME="$work/state" \
        XDG_CACHE_HOME="$work/cache" HOME="$work"
}

# An Xvfb screen of `size` (WIDTHxHEIGHT) with a window manager, as on a desktop: frames,
# focus, placement. Xvfb takes a display number that no other server holds and writes it
# to -displayfd, so that checks run side by side never share a display.
start_display() {
    log "start Xvfb at $1"
    exec 3>"$work/display"
    Xvfb -displayfd 3 -screen 0 "$1x24" -nolisten tcp >>"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    exec 3>&-
    wait_for 20 test -s "$work/display" || fail "Xvfb gave no display"
    export DISPLAY=":$(cat "$work/display")"
    log "display $DISPLAY"
    openbox --sm-disable >>"$work/openbox.log" 2>&1 &
    wm_pid=$!
    wait_for 20 wm_running || fail "openbox did not start"
    log "window manager openbox"
}
wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
# Ends the window manager, then the server: only the two this script started.
stop_display() {
    if [ -n "$wm_pid" ]; then
        kill "$wm_pid" 2>/dev/null || true
        wait "$wm_pid" 2>/dev/null || true
    fi
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
    fi
    wm_pid= xvfb_pid=
    rm -f "$work/display"
}

# A screenshot of one window into `work`, checked not to be blank.
shoot() {
    local id=$1 file=$2
    sleep 1  # let it paint
    import -window "$id" "$work/$file"
    local colours
    colours=$(identify -format '%k' "$work/$file")
    [ "$colours" -gt 8 ] || fail "$file is nearly blank ($colours colours)"
    log "$file with $colours colours"
}

window_shown() { xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'; }
window_gone() { ! window_shown "$1"; }
# The window that has the focus once it is none of the ones given (a dialog or a question
# that the last key opened): shown and titled, so neither the root nor a window going
# away; fails after 20 s.
focused_window_other_than() {
    local deadline=$((SECONDS + 20)) id
    while :; do
        id=$(xdotool getwindowfocus 2>/dev/null) || id=
        if [ -n "$id" ] && [[ " $* " != *" $id "* ]] && window_shown "$id" &&
            [ -n "$(xdotool getwindowname "$id" 2>/dev/null)" ]; then
            echo "$id"
            return 0
        fi
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.2
    done
}

editor_exited() { ! kill -0 "$editor_pid" 2>/dev/null; }
# Waits up to 20 s for the editor to end (fails with `message` if it does not), then fails
# unless it exited with 0.
expect_editor_exit() {
    wait_for 20 editor_exited || fail "$1"
    local status=0
    wait "$editor_pid" || status=$?
    editor_pid=
    [ "$status" -eq 0 ] || fail "the editor exited with $status"
}

# On the way out: after a failure a screenshot of the whole screen (failure.png); the
# editor asked to end and then killed; the display ended; after a failure the editors'
# messages on stderr.
cleanup() {
    local status=$?
    if [ "$status" -ne 0 ] && [ -n "$xvfb_pid" ]; then
        import -window root "$work/failure.png" 2>/dev/null || true
    fi
    if [ -n "$editor_pid" ] && kill -0 "$editor_pid" 2>/dev/null; then
        kill "$editor_pid" 2>/dev/null || true
        sleep 1
        kill -9 "$editor_pid" 2>/dev/null || true
        wait "$editor_pid" 2>/dev/null || true
    fi
    stop_display
    if [ "$status" -ne 0 ]; then
        local output
        for output in "$work"/editor*.log; do
            [ -s "$output" ] || continue
            echo "--- ${output##*/}" >&2
            cat "$output" >&2
        done
    fi
    exit "$status"
}
