#!/usr/bin/env bash
# The installed editor on a real X display (Xvfb): it starts with the default skin beside
# it, shows its window, takes typing, saves through its file dialog and closes with Ctrl+F4.
# Leaves screenshot.png and the logs in BUILD_DIR/desktop-check.
# Usage: editor-check.sh BUILD_DIR
# Exit 77 (skipped) while the installed editor is not yet the Qt Widgets program.
set -euo pipefail
build=$1
# The other tests run offscreen; this one needs the X display it starts.
unset QT_QPA_PLATFORM WAYLAND_DISPLAY

work=$build/desktop-check
rm -rf "$work"
mkdir -p "$work/runtime" "$work/config"
chmod 700 "$work/runtime"
export XDG_RUNTIME_DIR="$work/runtime" XDG_CONFIG_HOME="$work/config" HOME="$work"
log() { echo "[$(date +%T)] $*"; }

xvfb_pid=
editor_pid=
cleanup() {
    status=$?
    if [ -n "$editor_pid" ] && kill -0 "$editor_pid" 2>/dev/null; then
        [ "$status" -ne 0 ] && [ -n "${DISPLAY:-}" ] && import -window root "$work/failure.png" 2>/dev/null || true
        kill "$editor_pid" 2>/dev/null || true
        sleep 1
        kill -9 "$editor_pid" 2>/dev/null || true
    fi
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
    fi
    if [ "$status" -ne 0 ]; then
        echo "--- editor output" >&2
        cat "$work/editor.log" >&2 2>/dev/null || true
    fi
    exit "$status"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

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

log "install into $work/prefix"
cmake --install "$build" --prefix "$work/prefix" >"$work/install.log"
bin=$work/prefix/bin
tool=$bin/peltwright-skin
libraries=$(ldd "$bin/peltwright")
if [[ $libraries != *libQt6Widgets* ]]; then
    echo "SKIP: the installed peltwright is not the Qt Widgets editor yet (no main window to check)"
    exit 77
fi
"$tool" create "$bin/default_jd.tws" --program 2 --name "Start skin" --version 1.0 --transparent 00FF00

log "start Xvfb"
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
exec 3>&-
wait_for 20 test -s "$work/display" || fail "Xvfb gave no display"
export DISPLAY=":$(cat "$work/display")"
log "display $DISPLAY"

"$bin/peltwright" >"$work/editor.log" 2>&1 &
editor_pid=$!
window=$(timeout 30 xdotool search --sync --onlyvisible --name '^Peltwright$' | head -n 1) ||
    fail "no visible window titled Peltwright within 30 s"
log "window $window: $(xdotool getwindowname "$window")"
sleep 1  # let it paint
import -window root "$work/screenshot.png"
colours=$(identify -format '%k' "$work/screenshot.png")
[ "$colours" -gt 8 ] || fail "the screenshot is nearly blank ($colours colours)"
log "screenshot.png with $colours colours"

# The skin name field, 257 x 21 at (88, 40) of the client area, which starts below the
# menu bar: the window is 288 pixels high without it.
eval "$(xdotool getwindowgeometry --shell "$window")"
menu_bar=$((HEIGHT > 288 ? HEIGHT - 288 : 0))
log "window ${WIDTH}x${HEIGHT}, menu bar $menu_bar"
xdotool windowfocus --sync "$window"
xdotool mousemove --window "$window" 200 $((menu_bar + 50)) click 1
sleep 0.3
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 20 "Typed on a desktop"

log "save"
saved=$work/saved.tws
xdotool key --clearmodifiers ctrl+s
focus_moved() { [ "$(xdotool getwindowfocus)" != "$window" ]; }
wait_for 20 focus_moved || fail "no save dialog took the focus"
sleep 0.5
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 10 "$saved"
xdotool key Return
wait_for 20 test -s "$saved" || fail "the save dialog wrote nothing to $saved"
sleep 0.5

json=$("$tool" info --json "$saved") || fail "saved skin refused: $json"
log "saved: $json"
for field in '"skinName":"Typed on a desktop"' '"programId":2' '"skinVersion":"1.0"' '"transparentColor":65280' \
    '"width":308' '"height":90'; do
    [[ $json == *"$field"* ]] || fail "saved skin lacks $field"
done

log "close with Ctrl+F4"
xdotool windowfocus --sync "$window"
xdotool key --clearmodifiers ctrl+F4
editor_exited() { ! kill -0 "$editor_pid" 2>/dev/null; }
wait_for 20 editor_exited || fail "the editor did not close within 20 s"
status=0
wait "$editor_pid" || status=$?
editor_pid=
[ "$status" -eq 0 ] || fail "the editor exited with $status"
log "editor closed with 0"
