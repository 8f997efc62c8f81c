#!/usr/bin/env bash
# A whole skin made without the mouse, on a real X display (Xvfb 1600 × 1200 with openbox):
# the installed editor starts on its default skin for Jotter Desk with the focus in the
# program list; Down chooses Rally Desk, Tab and typing fill every text field, Space on
# Load Picture opens its dialog, which takes the picture's path; Tab past the hex field
# brings the focus to the picture, whose cross-hair the arrow keys move (Shift for ten
# pixels) and Space picks the colour under; Ctrl+S saves through the save dialog. Then
# `peltwright-skin info` reads every field of the saved file and its exported picture is
# the loaded one, pixel for pixel. On the way, with the cross-hair in place, the window is
# read once through AT-SPI (keyboard-atspi.py): the fields' names and roles, the combo
# box's label, and the picture a focused image that says where its cross-hair is and the
# colour there. Only keys reach the editor: xdotool key and type, never a click.
# Leaves the screenshots and the logs in BUILD_DIR/keyboard-check: keyboard-start.png,
# keyboard-cross-hair.png (the picture with the focus and its cross-hair),
# keyboard-picked.png, keyboard-hex-focus.png (the picture without the focus, the hex
# field with it) and atspi.log (and failure.png on a failure).
# Usage: keyboard-check.sh BUILD_DIR
# Runs itself on a D-Bus session bus of its own, where the AT-SPI bus is started; Qt's
# bridge is switched on by QT_LINUX_ACCESSIBILITY_ALWAYS_ON.
set -euo pipefail
if [ -z "${PELTWRIGHT_OWN_SESSION_BUS:-}" ]; then
    export PELTWRIGHT_OWN_SESSION_BUS=1
    exec dbus-run-session -- "$0" "$@"
fi
source "$(dirname "${BASH_SOURCE[0]}")/../support/checklib.sh"
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build=$1
unset QT_QPA_PLATFORM WAYLAND_DISPLAY LANGUAGE LC_ALL
export LC_MESSAGES=C QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1

work=$(cd "$build" && pwd)/keyboard-check
make_home "$work"
trap cleanup EXIT

log "install into $work/prefix"
cmake --install "$build" --prefix "$work/prefix" >"$work/install.log"
bin=$work/prefix/bin
tool=$bin/peltwright-skin
"$tool" create "$bin/default_jd.tws" --program 1 --name "Start skin" --version 0.1 --transparent 00FF00

# The picture: a red band on the left, blue elsewhere with a white box in the middle.
# The cross-hair starts at the top-left (red); the colour picked is the blue at (32, 20),
# whose eight neighbours are green, so that a pick one pixel off picks green.
picture=$work/keyboard-picture.png
convert -size 308x90 xc:'#2050A0' +antialias -fill '#FF0000' -draw 'rectangle 0,0 19,89' \
    -fill white -draw 'rectangle 100,30 200,60' -fill '#30A050' -draw 'rectangle 31,19 33,21' \
    -fill '#2050A0' -draw 'point 32,20' "PNG24:$picture"
picked=A05020
saved=$work/keyboard.tws

start_display 1600x1200
# The AT-SPI bus, as a desktop session starts it.
/usr/libexec/at-spi-bus-launcher --launch-immediately >>"$work/atspi-bus.log" 2>&1 &
atspi_pid=$!

# Keys for the editor's window: the window manager gives it the focus, no pointer moves.
keys() { xdotool key --clearmodifiers --delay 40 "$@"; }
# Replaces the focused field's text with `text`.
type_field() {
    keys ctrl+a
    xdotool type --delay 15 "$1"
}
# The dialog that the last key opened takes `path` and Return; it closes.
answer_dialog() {
    local dialog
    dialog=$(focused_window_other_than "$window") || fail "$2 opened no dialog"
    log "$2: dialog \"$(xdotool getwindowname "$dialog")\""
    sleep 0.5
    keys ctrl+a
    xdotool type --delay 10 "$1"
    keys Return
    wait_for 20 window_gone "$dialog" || fail "the dialog of $2 stayed open"
    xdotool windowfocus --sync "$window"
    sleep 0.3
}

"$bin/peltwright" >"$work/editor.log" 2>&1 &
editor_pid=$!
window=$(timeout 30 xdotool search --sync --onlyvisible --name 'Peltwright$' | head -n 1) ||
    fail "no visible window titled ... Peltwright within 30 s"
xdotool windowfocus --sync "$window"
shoot "$window" keyboard-start.png

log "the program, then the texts"
keys Down
for text in "Keyboard skin" "2.5" "Keys Only" "keys@example.org" "12345"; do
    keys Tab
    type_field "$text"
done
keys Tab
xdotool type --delay 15 "Made without a mouse"

log "Load Picture by keyboard"
keys Tab space
answer_dialog "$picture" "Load Picture"

log "Tab to the picture, the cross-hair to (32, 20)"
keys Tab Tab Tab
keys shift+Right shift+Right shift+Right Right Right shift+Down shift+Down
shoot "$window" keyboard-cross-hair.png

log "the window through AT-SPI"
/usr/bin/python3 "$here/keyboard-atspi.py" "$editor_pid" "32, 20" "$picked" >"$work/atspi.log" 2>&1 || {
    cat "$work/atspi.log" >&2
    fail "the window does not read as it should through AT-SPI"
}
tail -n 1 "$work/atspi.log"

keys space
shoot "$window" keyboard-picked.png
# Back to the hex field: the picture shows no cross-hair without the focus.
keys shift+Tab
shoot "$window" keyboard-hex-focus.png

log "Ctrl+S through the save dialog"
keys ctrl+s
answer_dialog "$saved" "Ctrl+S"
wait_for 20 test -s "$saved" || fail "the save wrote nothing to $saved"

"$tool" info --json "$saved" >"$work/keyboard-info.json"
info=$(cat "$work/keyboard-info.json")
log "saved: $info"
expect_field() {
    [[ $info == *"\"$1\":$2"[,}]* ]] || fail "the saved skin's $1 is not $2: $info"
}
expect_field programId 2
expect_field transparentColor $((16#$picked))
expect_field skinName '"Keyboard skin"'
expect_field skinVersion '"2.5"'
expect_field authorName '"Keys Only"'
expect_field authorEmail '"keys@example.org"'
expect_field icqNumber '"12345"'
expect_field comments '"Made without a mouse"'
expect_field result 0
"$tool" export "$saved" "$work/keyboard-saved.png"
differing=$(compare -metric AE "$picture" "$work/keyboard-saved.png" null: 2>&1) || true
[ "$differing" = 0 ] || fail "the saved picture differs from the loaded one in $differing pixels"

log "Ctrl+F4 closes"
keys ctrl+F4
expect_editor_exit "the editor did not close within 20 s of Ctrl+F4"
log "a skin made by keyboard alone: every field, the picture and the colour as typed and picked"
