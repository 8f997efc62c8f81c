#!/usr/bin/env bash
# Where the editor's windows go on a real X display (Xvfb with openbox, which frames them),
# on screens of 1280 × 1024 and 1600 × 1200, each at scales 1 and 2 (QT_SCALE_FACTOR), from
# fresh settings: the main window and the skin gallery of `peltwright FOLDER`, the main
# window over three starts (the place it closed at is the place it opens at), a second
# editor started while the first runs (it steps aside), the toolbar preview at 4×, Load
# Picture's file dialog and the Place Picture dialog with a 2000 × 300 picture. Each window
# must lie wholly on the screen with its frame (the window manager's _NET_FRAME_EXTENTS
# around the inside that xwininfo gives). The screenshots stay in BUILD_DIR/placement-check:
# screen-SIZE-scaleN-WINDOW.png (the whole screen with that window), and failure.png on a
# failure. HOME and the XDG folders are made anew under it.
# Usage: placement-check.sh BUILD_DIR
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../support/checklib.sh"
build=$(cd "$1" && pwd)
unset QT_QPA_PLATFORM WAYLAND_DISPLAY LANGUAGE LC_ALL
export LC_MESSAGES=C

work=$build/placement-check
make_home "$work"
editor=$build/peltwright
tool=$build/tools/peltwright-skin
trap cleanup EXIT

skins=$work/skins
mkdir -p "$skins"
convert -size 308x90 gradient:#2980B9-#FFFFFF -depth 8 "PNG24:$work/small.png"
convert -size 2000x300 gradient:#C0392B-#FFFFFF -depth 8 "PNG24:$work/wide.png"
for n in 1 2 3; do
    "$tool" create "$skins/skin-$n.tws" --name "Skin $n" --picture "$work/small.png"
done

main_window() { xdotool search --all --onlyvisible --pid "$editor_pid" --name 'Peltwright$' 2>/dev/null | head -n 1; }
window_named() { xdotool search --all --onlyvisible --pid "$editor_pid" --name "$1" 2>/dev/null | head -n 1; }
shown_named() { [ -n "$(window_named "$1")" ]; }
main_shown() { [ -n "$(main_window)" ]; }
focus_other_than() {
    local id
    id=$(xdotool getwindowfocus 2>/dev/null) || return 1
    [ "$id" != "$1" ] && window_shown "$id" && [ -n "$(xdotool getwindowname "$id" 2>/dev/null)" ]
}

# The window's frame on the screen, "X Y WIDTH HEIGHT": its inside as xwininfo gives it,
# grown by the frame the window manager announces for it.
frame_of() {
    local info x y w h extents left right top bottom
    info=$(xwininfo -id "$1")
    x=$(sed -n 's/^ *Absolute upper-left X: *//p' <<<"$info")
    y=$(sed -n 's/^ *Absolute upper-left Y: *//p' <<<"$info")
    w=$(sed -n 's/^ *Width: *//p' <<<"$info")
    h=$(sed -n 's/^ *Height: *//p' <<<"$info")
    extents=$(xprop -id "$1" _NET_FRAME_EXTENTS | sed -n 's/.*= *//p' | tr -d ' ')
    [ -n "$extents" ] || fail "window $1 has no _NET_FRAME_EXTENTS: is it framed?"
    IFS=, read -r left right top bottom <<<"$extents"
    echo "$((x - left)) $((y - top)) $((w + left + right)) $((h + top + bottom))"
}
# Fails unless the window's frame lies wholly on the screen (one wider or taller than the
# screen, as the main window at scale 2 is on 1280 × 1024, from the screen's left or top
# edge, give or take the device pixel that a frame of odd width leaves at scale 2); shoots
# the screen with it.
expect_on_screen() {
    local id=$1 what=$2 fx fy fw fh
    sleep 1  # let the window manager and the program settle
    read -r fx fy fw fh <<<"$(frame_of "$id")"
    log "$what: frame ${fw}x${fh} at $fx,$fy on $screen_size at scale $scale"
    import -window root "$work/screen-$screen_size-scale$scale-$what.png"
    if [ "$fw" -gt "$screen_w" ] && [ "$fx" -ge 0 ] && [ "$fx" -lt "$scale" ]; then fw=$((screen_w - fx)); fi
    if [ "$fh" -gt "$screen_h" ] && [ "$fy" -ge 0 ] && [ "$fy" -lt "$scale" ]; then fh=$((screen_h - fy)); fi
    [ "$fx" -ge 0 ] && [ "$fy" -ge 0 ] && [ $((fx + fw)) -le "$screen_w" ] && [ $((fy + fh)) -le "$screen_h" ] ||
        fail "the $what runs off the $screen_size screen at scale $scale: frame ${fw}x${fh} at $fx,$fy"
}
start_editor() {
    QT_SCALE_FACTOR=$scale "$editor" "$@" >>"$work/editor-$screen_size-scale$scale.log" 2>&1 &
    editor_pid=$!
    wait_for 30 main_shown || fail "no main window within 30 s"
    window=$(main_window)
}
close_editor() {
    xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
    xdotool key --clearmodifiers ctrl+F4
    expect_editor_exit "the editor did not close within 20 s"
}

run() {
    screen_size=$1 scale=$2
    screen_w=${screen_size%x*} screen_h=${screen_size#*x}
    rm -rf "$XDG_CONFIG_HOME"/* "$XDG_RUNTIME_DIR"/*

    # Fresh settings, a folder named: the main window and its gallery.
    start_editor "$skins"
    wait_for 30 shown_named ' skins$' || fail "no gallery within 30 s"
    expect_on_screen "$window" main
    expect_on_screen "$(window_named ' skins$')" gallery
    close_editor

    # Three starts: each opens where the one before closed.
    local first= place
    for start in 1 2 3; do
        start_editor
        sleep 1
        place=$(frame_of "$window")
        log "start $start: main window frame at $place"
        [ -z "$first" ] || [ "$place" = "$first" ] || fail "start $start put the main window at $place, not at $first"
        first=$place
        close_editor
    done

    # A second editor while the first runs: beside it, not on top of it.
    start_editor "$skins/skin-1.tws"
    local first_pid=$editor_pid first_window=$window
    start_editor "$skins/skin-2.tws"
    expect_on_screen "$window" second-main
    local second
    second=$(frame_of "$window")
    log "first editor at $first, second at $second"
    [ "$second" != "$(frame_of "$first_window")" ] || fail "the second editor lies exactly on the first, at $second"
    close_editor
    editor_pid=$first_pid window=$first_window

    # The toolbar preview at 4×.
    xdotool windowactivate --sync "$window" 2>/dev/null || true
    xdotool key --clearmodifiers ctrl+t
    wait_for 20 shown_named '^Toolbar Preview$' || fail "no Toolbar Preview"
    local preview
    preview=$(window_named '^Toolbar Preview$')
    xdotool windowactivate --sync "$preview" 2>/dev/null || true
    xdotool key --clearmodifiers alt+4
    expect_on_screen "$preview" preview-4x
    xdotool key --clearmodifiers Escape
    wait_for 20 window_gone "$preview" || fail "Escape left the preview open"

    # Load Picture's file dialog (the program list has the focus: seven Tabs reach the
    # button), then Place Picture for a wide picture.
    xdotool windowactivate --sync "$window" 2>/dev/null || true
    xdotool key --clearmodifiers Tab Tab Tab Tab Tab Tab Tab space
    wait_for 20 focus_other_than "$window" || fail "Load Picture opened no dialog"
    local dialog
    dialog=$(xdotool getwindowfocus)
    expect_on_screen "$dialog" file-dialog
    xdotool key --clearmodifiers ctrl+a
    xdotool type --delay 10 "$work/wide.png"
    xdotool key Return
    wait_for 20 window_gone "$dialog" || fail "the file dialog stayed open"
    sleep 0.5
    xdotool windowactivate --sync "$window" 2>/dev/null || true
    xdotool key --clearmodifiers alt+e l
    wait_for 20 focus_other_than "$window" || fail "Edit ▸ Place Picture... opened no dialog"
    dialog=$(xdotool getwindowfocus)
    [ "$(xdotool getwindowname "$dialog")" = "Place Picture" ] ||
        fail "Edit ▸ Place Picture... opened \"$(xdotool getwindowname "$dialog")\""
    expect_on_screen "$dialog" placement-dialog
    xdotool key --clearmodifiers Escape
    wait_for 20 window_gone "$dialog" || fail "Escape left the placement dialog open"
    xdotool windowactivate --sync "$window" 2>/dev/null || true
    xdotool key --clearmodifiers ctrl+z
    sleep 0.5
    close_editor
}

for screen_size in 1280x1024 1600x1200; do
    start_display "$screen_size"
    for scale in 1 2; do
        run "$screen_size" "$scale"
    done
    stop_display
done
log "all screenshots in $work"
