#!/usr/bin/env bash
# The installed editor on a real X display (Xvfb): it starts with the default skin beside
# it, shows the file in its title, takes typing, saves through its file dialog, loads a PNG
# through Load Picture's dialog and saves again, opens the toolbar preview and closes with
# Ctrl+F4. Then it starts again at twice the scale with the saved skin named on the command
# line. Leaves the screenshots (window-scale1.png, preview-scale1.png, window-scale2.png,
# preview-scale2.png) and the logs in BUILD_DIR/desktop-check.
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
Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
exec 3>&-
wait_for 20 test -s "$work/display" || fail "Xvfb gave no display"
export DISPLAY=":$(cat "$work/display")"
log "display $DISPLAY"

# The editor's main window: its title ends in "Peltwright".
find_window() {
    timeout 30 xdotool search --sync --onlyvisible --name 'Peltwright$' | head -n 1
}
title_is() { [ "$(xdotool getwindowname "$window")" = "$1" ]; }
expect_title() {
    wait_for 10 title_is "$1" || fail "the title is \"$(xdotool getwindowname "$window")\", not \"$1\""
    log "title: $1"
}
# A screenshot of one window, checked not to be blank.
shoot() {
    local id=$1 file=$2
    sleep 1  # let it paint
    import -window "$id" "$work/$file"
    local colours
    colours=$(identify -format '%k' "$work/$file")
    [ "$colours" -gt 8 ] || fail "$file is nearly blank ($colours colours)"
    log "$file with $colours colours"
}
focus_moved() { [ "$(xdotool getwindowfocus)" != "$window" ]; }
# Answers the file dialog that the last key or click opened with `path`.
answer_file_dialog() {
    wait_for 20 focus_moved || fail "no file dialog took the focus"
    sleep 0.5
    xdotool key --clearmodifiers ctrl+a
    xdotool type --delay 10 "$1"
    xdotool key Return
}
# Opens the toolbar preview with Ctrl+T, shoots it into `file` and closes it with Escape.
shoot_preview() {
    xdotool windowfocus --sync "$window"
    xdotool key --clearmodifiers ctrl+t
    wait_for 20 preview_shown || fail "no Toolbar Preview window"
    local preview
    preview=$(preview_window)
    shoot "$preview" "$1"
    xdotool windowfocus --sync "$preview"
    xdotool key --clearmodifiers Escape
}
preview_window() { xdotool search --onlyvisible --name '^Toolbar Preview$' 2>/dev/null | head -n 1; }
preview_shown() { [ -n "$(preview_window)" ]; }
editor_exited() { ! kill -0 "$editor_pid" 2>/dev/null; }
close_editor() {
    xdotool windowfocus --sync "$window"
    xdotool key --clearmodifiers ctrl+F4
    wait_for 20 editor_exited || fail "the editor did not close within 20 s"
    local status=0
    wait "$editor_pid" || status=$?
    editor_pid=
    [ "$status" -eq 0 ] || fail "the editor exited with $status"
    log "editor closed with 0"
}

"$bin/peltwright" >"$work/editor.log" 2>&1 &
editor_pid=$!
window=$(find_window) || fail "no visible window titled ... Peltwright within 30 s"
expect_title "default_jd.tws – Peltwright"
shoot "$window" window-scale1.png
cp "$work/window-scale1.png" "$work/screenshot.png"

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
expect_title "default_jd.tws* – Peltwright"

log "save"
saved=$work/saved.tws
xdotool key --clearmodifiers ctrl+s
answer_file_dialog "$saved"
wait_for 20 test -s "$saved" || fail "the save dialog wrote nothing to $saved"
expect_title "saved.tws – Peltwright"

json=$("$tool" info --json "$saved") || fail "saved skin refused: $json"
log "saved: $json"
for field in '"skinName":"Typed on a desktop"' '"programId":2' '"skinVersion":"1.0"' '"transparentColor":65280' \
    '"width":308' '"height":90'; do
    [[ $json == *"$field"* ]] || fail "saved skin lacks $field"
done

log "load a PNG through Load Picture (368, 144 of the client area)"
picture=$work/picture.png
convert -size 400x120 gradient:'#FF0000-#0000FF' -fill '#00FF00' -draw 'rectangle 0,0 9,9' -depth 8 "PNG24:$picture"
xdotool windowfocus --sync "$window"
xdotool mousemove --window "$window" 420 $((menu_bar + 156)) click 1
answer_file_dialog "$picture"
expect_title "saved.tws* – Peltwright"
xdotool windowfocus --sync "$window"
saved_png=$work/with-png.tws
xdotool key --clearmodifiers ctrl+s
answer_file_dialog "$saved_png"
wait_for 20 test -s "$saved_png" || fail "the save dialog wrote nothing to $saved_png"
expect_title "with-png.tws – Peltwright"
"$tool" export "$saved_png" "$work/exported.png" || fail "cannot export the picture of $saved_png"
for at in 5,5 200,60 307,89; do
    want=$(convert "$picture" -format "%[pixel:p{$at}]" info:)
    got=$(convert "$work/exported.png" -format "%[pixel:p{$at}]" info:)
    [ "$want" = "$got" ] || fail "pixel $at of the saved skin is $got, the PNG has $want"
done
log "the skin holds the PNG's top-left 308 x 90"

shoot "$window" window-picture-scale1.png

log "toolbar preview (Ctrl+T)"
shoot_preview preview-scale1.png
close_editor

log "again at scale 2, with the skin named on the command line"
QT_SCALE_FACTOR=2 "$bin/peltwright" "$saved_png" >"$work/editor-scale2.log" 2>&1 &
editor_pid=$!
window=$(find_window) || fail "no visible window at scale 2 within 30 s"
expect_title "with-png.tws – Peltwright"
shoot "$window" window-scale2.png
shoot_preview preview-scale2.png
close_editor
