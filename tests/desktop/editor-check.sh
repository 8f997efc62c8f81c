#!/usr/bin/env bash
# The installed editor on a real X display (Xvfb): it starts with the default skin beside
# it, shows the file in its title, takes typing, saves through its file dialog, loads a PNG
# through Load Picture's dialog and saves again, opens the toolbar preview and closes with
# Ctrl+F4. Then it starts again at twice the scale with the saved skin named on the command
# line. Then the two ways a skin survives what happens outside the editor:
# - an editor killed (kill -9) with unsaved typing leaves a copy in the recovery folder of
#   its state folder; the next start offers it in "Recover Unsaved Skins", Enter recovers
#   it into the window titled with its file and marked changed, a letter typed and undone
#   leaves it marked with its copy kept, and Ctrl+S with the proposed name saves it there
#   and removes the copy;
# - a skin file changed by `peltwright-skin set` while it is open raises the bar above the
#   fields (the window grows by it), Alt+R reloads it and the bar goes; typed into and
#   changed again, Ctrl+S asks whether to replace the other program's version, and Enter
#   (No) keeps that file byte for byte.
# Then the editor in German and then in Russian at twice the scale, as LANGUAGE asks: its
# open dialog (Qt's own) and its toolbar preview are titled in that language.
# Last, on a screen of 1280 × 1024, by keyboard alone: Alt+S opens the Skin menu; New,
# typing, then Open Recent ▸ 1 asks first (Escape keeps the typing, No opens the skin); Load
# Picture from the keyboard, undone by Ctrl+Z, and the skin saved then is byte for byte the
# skin saved before the load; Skin ▸ Transparent Color... opens the colour dialog; the
# preview at 4× stays on the screen; a 400 × 120 PNG placed by keyboard (Edit ▸ Place
# Picture..., the frame moved by 25, 3) and saved, its pixels compared, with the colour's
# warning seen; typing right after each of six saves over the file landing in the name
# field; then the window at scale 1.5 with its Skin menu open. Last, in English, German and
# Russian at scales 1 and 2, the window with that PNG and the placement dialog.
# Leaves the screenshots and the logs in BUILD_DIR/desktop-check: window-scale1.png,
# window-picture-scale1.png, preview-scale1.png, window-scale2.png, preview-scale2.png,
# recovery-dialog.png, window-recovered.png, window-changed-bar.png,
# window-changed-unsaved.png, replace-question.png, skin-menu-scale1.png,
# colour-dialog.png, preview-4x.png, window-scale1.5.png, skin-menu-scale1.5.png,
# window-de.png, open-dialog-de.png, preview-de.png, window-ru-scale2.png,
# open-dialog-ru-scale2.png, preview-ru-scale2.png, window-coverage.png,
# placement-dialog.png, window-colour-warning.png, window-picture-LANG-scaleN.png and
# placement-LANG-scaleN.png (and failure.png on a failure).
# HOME and the XDG folders, the recovery copies' state folder among them, are made anew
# under BUILD_DIR/desktop-check at each run.
# The display is an Xvfb screen of 1600 × 1200, for the keyboard part one of 1280 × 1024, with
# openbox as the window manager.
# Usage: editor-check.sh BUILD_DIR
# Exit 77 (skipped) while the installed editor is not yet the Qt Widgets program.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../support/checklib.sh"
build=$1
# The other tests run offscreen; this one needs the X display it starts.
unset QT_QPA_PLATFORM WAYLAND_DISPLAY
# The editor speaks English (the titles and keys below are its English ones) until the
# end, where it is started in German and Russian.
unset LANGUAGE LC_ALL
export LC_MESSAGES=C

work=$(cd "$build" && pwd)/desktop-check
make_home "$work"
# Where the editor keeps its copies of unsaved skins (and a lock for each running editor).
recovery=$XDG_STATE_HOME/peltwright/recovery
trap cleanup EXIT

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

start_display 1600x1200

# The editor's main window: its title ends in "Peltwright".
find_window() {
    timeout 30 xdotool search --sync --onlyvisible --name 'Peltwright$' | head -n 1
}
title_is() { [ "$(xdotool getwindowname "$window")" = "$1" ]; }
expect_title() {
    wait_for 10 title_is "$1" || fail "the title is \"$(xdotool getwindowname "$window")\", not \"$1\""
    log "title: $1"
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
preview_title='Toolbar Preview'
preview_window() { xdotool search --onlyvisible --name "^$preview_title\$" 2>/dev/null | head -n 1; }
preview_shown() { [ -n "$(preview_window)" ]; }
close_editor() {
    xdotool windowfocus --sync "$window"
    xdotool key --clearmodifiers ctrl+F4
    expect_editor_exit "the editor did not close within 20 s"
    log "editor closed with 0"
}

# Ctrl+S, then Enter in the save dialog, which proposes the current file, then Yes to the
# dialog's own question about replacing an existing file. Sets `save_dialog`.
save_over_current_file() {
    xdotool windowfocus --sync "$window"
    replace_on_save
}
# The same keys typed into whatever has the focus, as a user types them: nothing gives the
# window the focus first.
replace_on_save() {
    xdotool key --clearmodifiers ctrl+s
    save_dialog=$(focused_window_other_than "$window") || fail "Ctrl+S opened no save dialog"
    log "save dialog \"$(xdotool getwindowname "$save_dialog")\""
    sleep 0.5
    xdotool key --clearmodifiers Return
    local replace
    replace=$(focused_window_other_than "$window" "$save_dialog") ||
        fail "the save dialog did not ask before replacing the existing file"
    [ "$(xdotool getwindowname "$replace")" = "$(xdotool getwindowname "$save_dialog")" ] ||
        fail "after the save dialog came \"$(xdotool getwindowname "$replace")\", not its question about replacing"
    sleep 0.5
    xdotool key --clearmodifiers alt+y
    wait_for 20 window_gone "$save_dialog" || fail "the save dialog stayed open after Yes"
}
start_editor() {
    local output=$1
    shift
    "$bin/peltwright" "$@" >"$work/$output" 2>&1 &
    editor_pid=$!
}
window_height() { xdotool getwindowgeometry --shell "$window" | sed -n 's/^HEIGHT=//p'; }
height_is() { [ "$(window_height)" -eq "$1" ]; }
taller_than() { [ "$(window_height)" -gt "$1" ]; }
# The menu bar's height, from the window's height while the bar is hidden: the client area is 288
# pixels high.
menu_bar_height() {
    local height
    height=$(window_height)
    echo $((height > 288 ? height - 288 : 0))
}
# Clicks into the Skin name field, 257 x 21 at (88, 40) of the client area.
click_skin_name() {
    xdotool windowfocus --sync "$window"
    xdotool mousemove --window "$window" 200 $(($(menu_bar_height) + 50)) click 1
    sleep 0.3
}
skin_name_is() { "$tool" info --json "$1" 2>/dev/null | grep -qF "\"skinName\":\"$2\""; }
# A copy in the recovery folder, with the note beside it, holds the skin name given.
copy_holds() {
    local copy
    for copy in "$recovery"/*.tws; do
        if [ -f "${copy%.tws}.json" ] && grep -qF "\"$1\"" "${copy%.tws}.json" && skin_name_is "$copy" "$1"; then
            return 0
        fi
    done
    return 1
}
no_copies() { [ -z "$(find "$recovery" -maxdepth 1 -type f \( -name '*.tws' -o -name '*.json' \))" ]; }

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

log "recovery: type into a skin, kill the editor once its copy is written, start again"
unsaved=$work/unsaved.tws
"$tool" create "$unsaved" --program 2 --name "Before the kill" --version 1.0
start_editor editor-killed.log "$unsaved"
window=$(find_window) || fail "no visible window on $unsaved within 30 s"
expect_title "unsaved.tws – Peltwright"
click_skin_name
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 20 "Typed before the kill"
expect_title "unsaved.tws* – Peltwright"
# Written 2 s after typing pauses, 10 s after the change at the latest.
wait_for 60 copy_holds "Typed before the kill" || fail "no copy of the typed skin in $recovery"
log "copy written: $(cd "$recovery" && echo *)"
kill -9 "$editor_pid"
wait "$editor_pid" 2>/dev/null || true
editor_pid=
log "editor killed"

start_editor editor-recover.log
dialog=$(timeout 30 xdotool search --sync --onlyvisible --name '^Recover Unsaved Skins$' | head -n 1) ||
    fail "no Recover Unsaved Skins dialog within 30 s of the start after the kill"
[ -n "$dialog" ] || fail "no Recover Unsaved Skins dialog"
window=$(find_window) || fail "no visible main window behind the recovery dialog"
shoot "$dialog" recovery-dialog.png
xdotool windowfocus --sync "$dialog"
xdotool key --clearmodifiers Return
wait_for 20 window_gone "$dialog" || fail "Enter left the recovery dialog open"
expect_title "unsaved.tws* – Peltwright"
shoot "$window" window-recovered.png
# Recovered work is no save: a letter typed and undone leaves it marked, and its copy stays.
click_skin_name
xdotool key --clearmodifiers End
xdotool type --delay 20 "x"
xdotool key --clearmodifiers ctrl+z
expect_title "unsaved.tws* – Peltwright"
sleep 3
copy_holds "Typed before the kill" || fail "no copy of the recovered skin after a change and its undo: $(ls -A "$recovery")"
log "typed and undone after Recover: still marked, the copy kept"
save_over_current_file
wait_for 20 skin_name_is "$unsaved" "Typed before the kill" ||
    fail "the recovered skin was not saved to $unsaved: $("$tool" info --json "$unsaved")"
expect_title "unsaved.tws – Peltwright"
wait_for 20 no_copies || fail "copies left in $recovery after the save: $(ls -A "$recovery")"
log "recovered and saved; no copy left"
close_editor
[ -z "$(find "$recovery" -type f)" ] || fail "files left in $recovery after a clean exit: $(ls -AR "$recovery")"

log "changed by another program: the bar, Reload, and Save's question"
changed=$work/changed.tws
"$tool" create "$changed" --program 2 --name "Opened here" --version 1.0
start_editor editor-changed.log "$changed"
window=$(find_window) || fail "no visible window on $changed within 30 s"
expect_title "changed.tws – Peltwright"
sleep 1  # the window is laid out and the watch set
plain_height=$(window_height)
"$tool" set "$changed" --name "Changed elsewhere"
wait_for 20 taller_than "$plain_height" ||
    fail "no bar within 20 s of another program's change (the window stayed $plain_height high)"
log "bar shown: the window is $(window_height) high, $plain_height without the bar"
shoot "$window" window-changed-bar.png
xdotool windowfocus --sync "$window"
xdotool key --clearmodifiers alt+r
wait_for 20 height_is "$plain_height" || fail "Alt+R left the bar (the window is $(window_height) high)"
expect_title "changed.tws – Peltwright"
# What Reload put in the name field reaches the copy of the next unsaved edit.
click_skin_name
xdotool key --clearmodifiers End
xdotool type --delay 20 " and here"
expect_title "changed.tws* – Peltwright"
wait_for 60 copy_holds "Changed elsewhere and here" ||
    fail "the name field did not show the reloaded name (no copy holds \"Changed elsewhere and here\")"
log "the reloaded name was in the field"

"$tool" set "$changed" --name "Changed again elsewhere"
theirs=$(sha256sum <"$changed")
wait_for 20 taller_than "$plain_height" || fail "no bar for the second change"
shoot "$window" window-changed-unsaved.png
save_over_current_file
question=$(focused_window_other_than "$window") || fail "Save did not ask about the other program's version"
[ "$(xdotool getwindowname "$question")" = Peltwright ] ||
    fail "after the save dialog came \"$(xdotool getwindowname "$question")\", not the question about the changed file"
shoot "$question" replace-question.png
xdotool windowfocus --sync "$question"
xdotool key --clearmodifiers Return
wait_for 20 window_gone "$question" || fail "Enter left the question open"
expect_title "changed.tws* – Peltwright"
# Closing asks about the unsaved changes only once Save has returned: No, and it ends.
xdotool windowfocus --sync "$window"
xdotool key --clearmodifiers ctrl+F4
prompt=$(focused_window_other_than "$window") || fail "closing with unsaved changes did not ask"
[ "$(xdotool getwindowname "$prompt")" = Peltwright ] || fail "closing brought \"$(xdotool getwindowname "$prompt")\""
sleep 0.5
xdotool key --clearmodifiers alt+n
expect_editor_exit "the editor did not close after No"
[ "$(sha256sum <"$changed")" = "$theirs" ] || fail "No to the question still wrote $changed"
skin_name_is "$changed" "Changed again elsewhere" || fail "$changed lost the other program's name"
[ -z "$(find "$recovery" -type f)" ] || fail "files left in $recovery after a clean exit: $(ls -AR "$recovery")"
log "No kept the other program's version"

# The editor in another language: the main window, Qt's open dialog (Ctrl+O) titled
# `open_title`, and the toolbar preview titled `preview_title`.
check_language() {
    local language=$1 suffix=$2 open_title=$3
    shift 3
    preview_title=$1
    shift
    env -u LC_MESSAGES LANGUAGE="$language" LANG=C.UTF-8 "$@" "$bin/peltwright" "$saved" \
        >"$work/editor-$language.log" 2>&1 &
    editor_pid=$!
    window=$(find_window) || fail "no visible window in $language within 30 s"
    expect_title "saved.tws – Peltwright"
    shoot "$window" "window-$suffix.png"
    xdotool windowfocus --sync "$window"
    xdotool key --clearmodifiers ctrl+o
    local dialog
    dialog=$(focused_window_other_than "$window") || fail "Ctrl+O opened no dialog in $language"
    [ "$(xdotool getwindowname "$dialog")" = "$open_title" ] ||
        fail "the open dialog in $language is titled \"$(xdotool getwindowname "$dialog")\", not \"$open_title\""
    shoot "$dialog" "open-dialog-$suffix.png"
    xdotool windowfocus --sync "$dialog"
    xdotool key --clearmodifiers Escape
    wait_for 20 window_gone "$dialog" || fail "Escape left the open dialog in $language"
    shoot_preview "preview-$suffix.png"
    close_editor
    log "$language: the open dialog \"$open_title\" and the preview \"$preview_title\""
}
check_language de de 'Öffnen' 'Symbolleistenvorschau'
check_language ru ru-scale2 'Открыть' 'Предпросмотр панели инструментов' env QT_SCALE_FACTOR=2

# The preview at 4× has to stay on a screen of 1280 × 1024.
preview_title='Toolbar Preview'
stop_display
start_display 1280x1024
log "by keyboard alone"
start_editor editor-keyboard.log
window=$(find_window) || fail "no visible window within 30 s"
expect_title "default_jd.tws – Peltwright"
sleep 1
editor_windows() { xdotool search --onlyvisible --pid "$editor_pid" 2>/dev/null | wc -l; }
plain_windows=$(editor_windows)
more_windows() { [ "$(editor_windows)" -gt "$plain_windows" ]; }
no_more_windows() { [ "$(editor_windows)" -le "$plain_windows" ]; }
xdotool windowfocus --sync "$window"
xdotool key --clearmodifiers alt+s
wait_for 10 more_windows || fail "Alt+S opened no menu"
sleep 0.5
import -window root "$work/skin-menu-scale1.png"
log "Alt+S opened the Skin menu"
xdotool key --clearmodifiers n
wait_for 10 no_more_windows || fail "the Skin menu stayed open after N"
expect_title "Peltwright"
# The program list has the focus at start; Tab goes to the skin name.
xdotool key --clearmodifiers Tab
xdotool type --delay 20 "Typed after New"
xdotool key --clearmodifiers alt+s r 1
question=$(focused_window_other_than "$window") || fail "Open Recent ▸ 1 did not ask about the typing"
[ "$(xdotool getwindowname "$question")" = Peltwright ] || fail "Open Recent brought \"$(xdotool getwindowname "$question")\""
sleep 0.5
xdotool key --clearmodifiers Escape
wait_for 20 window_gone "$question" || fail "Escape left the question open"
expect_title "Peltwright"
xdotool windowfocus --sync "$window"
xdotool key --clearmodifiers alt+s r 1
question=$(focused_window_other_than "$window") || fail "Open Recent ▸ 1 did not ask again"
sleep 0.5
xdotool key --clearmodifiers alt+n
expect_title "saved.tws – Peltwright"
log "Open Recent ▸ 1 asked first, and No opened the newest skin of the list"

before=$work/keyboard-before.tws
xdotool windowfocus --sync "$window"
xdotool key --clearmodifiers ctrl+s
answer_file_dialog "$before"
expect_title "keyboard-before.tws – Peltwright"
# From the skin name, six Tabs reach Load Picture: four fields, the comments, the button.
xdotool windowfocus --sync "$window"
xdotool key --clearmodifiers Tab Tab Tab Tab Tab Tab space
answer_file_dialog "$picture"
expect_title "keyboard-before.tws* – Peltwright"
xdotool windowfocus --sync "$window"
xdotool key --clearmodifiers ctrl+z
expect_title "keyboard-before.tws – Peltwright"
after=$work/keyboard-after.tws
xdotool key --clearmodifiers ctrl+s
answer_file_dialog "$after"
expect_title "keyboard-after.tws – Peltwright"
cmp "$before" "$after" || fail "the skin saved after the undone picture load differs from the one before"
log "the picture load was undone: $after equals $before"

log "a larger picture placed by keyboard: Edit ▸ Place Picture..., the frame moved by 25, 3"
click_skin_name
xdotool key --clearmodifiers Tab Tab Tab Tab Tab Tab space
answer_file_dialog "$picture"
expect_title "keyboard-after.tws* – Peltwright"
shoot "$window" window-coverage.png
xdotool windowfocus --sync "$window"
xdotool key --clearmodifiers alt+e l
placement=$(focused_window_other_than "$window") || fail "Edit ▸ Place Picture... opened no dialog"
[ "$(xdotool getwindowname "$placement")" = "Place Picture" ] ||
    fail "Edit ▸ Place Picture... opened \"$(xdotool getwindowname "$placement")\""
sleep 0.5
xdotool key --clearmodifiers Right Right Right Right Right shift+Right shift+Right Down Down Down
shoot "$placement" placement-dialog.png
xdotool key --clearmodifiers Return
wait_for 20 window_gone "$placement" || fail "Enter left the placement dialog open"
# The picture's green corner, the skin's transparent colour, is outside the part now.
shoot "$window" window-colour-warning.png
placed=$work/placed.tws
xdotool windowfocus --sync "$window"
xdotool key --clearmodifiers ctrl+s
answer_file_dialog "$placed"
wait_for 20 test -s "$placed" || fail "the save dialog wrote nothing to $placed"
expect_title "placed.tws – Peltwright"
"$tool" export "$placed" "$work/placed.png" || fail "cannot export the picture of $placed"
for at in 0,0 100,40 307,86 307,89; do
    from=$((${at%,*} + 25)),$((${at#*,} + 3))
    want=$(convert "$picture" -format "%[pixel:p{$from}]" info:)
    got=$(convert "$work/placed.png" -format "%[pixel:p{$at}]" info:)
    [ "$want" = "$got" ] || fail "pixel $at of the placed skin is $got, the PNG has $want at $from"
done
log "the skin holds the PNG's 308 × 90 from 25, 3"

log "typing right after each replace-on-save lands in the field"
click_skin_name
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 20 "Saved"
for round in 1 2 3 4 5 6; do
    replace_on_save
    xdotool type --delay 20 "$round"
done
replace_on_save
skin_name_is "$placed" "Saved123456" ||
    fail "after six saves over the file, its skin name is not \"Saved123456\": $("$tool" info --json "$placed")"
log "typed after six saves over the file: Saved123456"

xdotool windowfocus --sync "$window"
xdotool key --clearmodifiers alt+s t
colours=$(focused_window_other_than "$window") || fail "Skin ▸ Transparent Color... opened no dialog"
log "colour dialog \"$(xdotool getwindowname "$colours")\""
shoot "$colours" colour-dialog.png
xdotool key --clearmodifiers Escape
wait_for 20 window_gone "$colours" || fail "Escape left the colour dialog open"

xdotool windowfocus --sync "$window"
xdotool key --clearmodifiers ctrl+t
wait_for 20 preview_shown ||
    fail "no Toolbar Preview window; the editor's windows: $(for id in $(xdotool search --onlyvisible --pid "$editor_pid"); do
        printf '%s "%s"; ' "$id" "$(xdotool getwindowname "$id")"; done)"
preview=$(preview_window)
xdotool windowfocus --sync "$preview"
xdotool key --clearmodifiers alt+4
sleep 1
# xwininfo gives where the window's inside is on the screen (xdotool counts the frame's
# offset twice under a reparenting window manager).
info=$(xwininfo -id "$preview")
X=$(sed -n 's/^ *Absolute upper-left X: *//p' <<<"$info")
Y=$(sed -n 's/^ *Absolute upper-left Y: *//p' <<<"$info")
WIDTH=$(sed -n 's/^ *Width: *//p' <<<"$info")
HEIGHT=$(sed -n 's/^ *Height: *//p' <<<"$info")
log "preview at 4x: ${WIDTH}x${HEIGHT} at $X,$Y"
[ "$X" -ge 0 ] && [ "$Y" -ge 0 ] && [ $((X + WIDTH)) -le 1280 ] && [ $((Y + HEIGHT)) -le 1024 ] ||
    fail "the preview at 4x runs off the 1280 x 1024 screen: ${WIDTH}x${HEIGHT} at $X,$Y"
import -window root "$work/preview-4x.png"
xdotool key --clearmodifiers Escape
close_editor

log "at scale 1.5"
QT_SCALE_FACTOR=1.5 "$bin/peltwright" "$after" >"$work/editor-scale1.5.log" 2>&1 &
editor_pid=$!
window=$(find_window) || fail "no visible window at scale 1.5 within 30 s"
expect_title "keyboard-after.tws – Peltwright"
shoot "$window" window-scale1.5.png
plain_windows=$(editor_windows)
xdotool windowfocus --sync "$window"
xdotool key --clearmodifiers alt+s
wait_for 10 more_windows || fail "Alt+S opened no menu at scale 1.5"
sleep 0.5
import -window root "$work/skin-menu-scale1.5.png"
xdotool key --clearmodifiers Escape
close_editor

# What is new to the window in each language at scales 1 and 2: the colour's coverage and
# the size note's link once a larger picture is loaded, and the placement dialog, opened
# from the keyboard whatever the menus are called (F10, Right to the Edit menu, Up to its
# last entry).
shoot_new_texts() {
    local language=$1 scale=$2 suffix=$1-scale$2
    env -u LC_MESSAGES LANGUAGE="$language" LANG=C.UTF-8 QT_SCALE_FACTOR="$scale" "$bin/peltwright" "$saved" \
        >"$work/editor-new-$suffix.log" 2>&1 &
    editor_pid=$!
    window=$(find_window) || fail "no visible window in $language at scale $scale within 30 s"
    expect_title "saved.tws – Peltwright"
    plain_windows=$(editor_windows)
    xdotool windowfocus --sync "$window"
    # The program list has the focus at start: a Tab to the name, six more to Load Picture.
    xdotool key --clearmodifiers Tab Tab Tab Tab Tab Tab Tab space
    answer_file_dialog "$picture"
    expect_title "saved.tws* – Peltwright"
    shoot "$window" "window-picture-$suffix.png"
    xdotool windowfocus --sync "$window"
    xdotool key --clearmodifiers F10
    wait_for 10 more_windows || fail "F10 opened no menu in $language"
    xdotool key --clearmodifiers Right
    sleep 0.3
    xdotool key --clearmodifiers Up Return
    local placement
    placement=$(focused_window_other_than "$window") || fail "no placement dialog in $language"
    shoot "$placement" "placement-$suffix.png"
    xdotool key --clearmodifiers Escape
    wait_for 20 window_gone "$placement" || fail "Escape left the placement dialog open in $language"
    xdotool windowfocus --sync "$window"
    xdotool key --clearmodifiers ctrl+z
    expect_title "saved.tws – Peltwright"
    close_editor
    log "$language at scale $scale: the window with a larger picture and the placement dialog"
}
for language in en de ru; do
    for scale in 1 2; do
        shoot_new_texts "$language" "$scale"
    done
done
