#!/usr/bin/env bash
# The skin gallery on a real X display (Xvfb with openbox), as a skin author uses it: a
# folder of 200 skins (one of them broken) opened by `peltwright FOLDER`, the gallery's line
# counting them, Ctrl+F and a search typed, Down and Enter opening the skin found in the
# main window, whose title then names it. In English, German and Russian (LANGUAGE), each at
# scales 1 and 2 (QT_SCALE_FACTOR). The screenshots stay in BUILD_DIR/gallery-check:
# gallery-LANG-scaleN.png (the folder loaded), search-LANG-scaleN.png (the search typed),
# opened-LANG-scaleN.png (the main window with the skin), and failure.png on a failure.
# HOME and the XDG folders, the thumbnail cache among them, are made anew under it.
# Usage: gallery-check.sh BUILD_DIR
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../support/checklib.sh"
build=$(cd "$1" && pwd)
unset QT_QPA_PLATFORM WAYLAND_DISPLAY LANGUAGE LC_ALL
export LC_MESSAGES=C

work=$build/gallery-check
make_home "$work"
editor=$build/peltwright
tool=$build/tools/peltwright-skin
trap cleanup EXIT

log "make 200 skins"
skins=$work/skins
mkdir -p "$skins"
colours=(C0392B 2980B9 27AE60 8E44AD F39C12 16A085 D35400 2C3E50)
for i in "${!colours[@]}"; do
    convert -size 308x90 "gradient:#${colours[$i]}-#FFFFFF" -fill '#FF00FF' -draw "circle 40,45 40,$((20 + i * 3))" \
        -fill '#202020' -pointsize 28 -draw "text 100,58 'Skin $i'" -depth 8 "PNG24:$work/picture$i.png"
done
"$tool" create "$skins/skin-000.tws" --name "Skin 000" --author "Anna" --picture "$work/picture0.png" \
    --transparent FF00FF
for n in $(seq 1 199); do
    name=$(printf 'skin-%03d.tws' "$n")
    cp "$skins/skin-000.tws" "$skins/$name"
done
# Names, authors, programs and pictures of their own, each file changed in place as
# `set` does.
for n in $(seq 1 199); do
    name=$(printf 'skin-%03d.tws' "$n")
    "$tool" set "$skins/$name" --name "$(printf 'Skin %03d' "$n")" --author "Author $((n % 7))" \
        --program $((n % 2 + 1)) --picture "$work/picture$((n % 8)).png" --no-journal
done
printf 'this file is no skin' >"$skins/broken.tws"
log "$(ls "$skins" | wc -l) files"

start_display 1600x1200

# The gallery: its title ends in the folder's name.
gallery_window() { xdotool search --onlyvisible --name ' skins$' 2>/dev/null | head -n 1; }
main_window() { xdotool search --onlyvisible --name 'Peltwright$' 2>/dev/null | head -n 1; }
gallery_shown() { [ -n "$(gallery_window)" ]; }
title_of() { xdotool getwindowname "$1" 2>/dev/null; }
# The count line is the gallery's; its words are checked in the tests, here it is seen.

run() {
    local language=$1 scale=$2
    local tag=${language:-en}-scale$scale
    log "gallery in ${language:-en} at scale $scale"
    rm -rf "$XDG_CONFIG_HOME"/*
    if [ -n "$language" ]; then
        env -u LC_MESSAGES LANGUAGE="$language" LANG=C.UTF-8 QT_SCALE_FACTOR="$scale" "$editor" "$skins" \
            >"$work/editor-$tag.log" 2>&1 &
    else
        QT_SCALE_FACTOR=$scale "$editor" "$skins" >"$work/editor-$tag.log" 2>&1 &
    fi
    editor_pid=$!
    wait_for 30 gallery_shown || fail "no gallery window within 30 s"
    local gallery main
    gallery=$(gallery_window)
    main=$(main_window)
    [ -n "$main" ] || fail "the main window is not shown beside the gallery"
    log "gallery \"$(title_of "$gallery")\", main window \"$(title_of "$main")\""
    # Every file read: the thumbnail cache holds one thumbnail for each valid skin.
    wait_for 60 thumbnails_made || fail "the gallery drew $(thumbnail_count) of 200 thumbnails"
    shoot "$gallery" "gallery-$tag.png"
    xdotool windowactivate --sync "$gallery" || true
    xdotool key --clearmodifiers ctrl+f
    sleep 0.3
    xdotool type --delay 30 "Skin 123"
    sleep 0.5
    shoot "$gallery" "search-$tag.png"
    xdotool key --clearmodifiers Down Return
    wait_for 20 title_is "$main" "skin-123.tws – Peltwright" ||
        fail "Enter opened \"$(title_of "$main")\", not skin-123.tws"
    log "opened: $(title_of "$main")"
    shoot "$main" "opened-$tag.png"
    xdotool windowactivate --sync "$main" || true
    xdotool key --clearmodifiers ctrl+F4
    expect_editor_exit "the editor did not close with its gallery within 20 s"
}
thumbnail_count() { find "$XDG_CACHE_HOME/thumbnails/large" -name '*.png' 2>/dev/null | wc -l; }
thumbnails_made() { [ "$(thumbnail_count)" -ge 200 ]; }
title_is() { [ "$(title_of "$1")" = "$2" ]; }

for language in "" de ru; do
    for scale in 1 2; do
        run "$language" "$scale"
    done
done
# The broken file is marked in the thumbnail cache's fail folder for this program.
[ -n "$(find "$XDG_CACHE_HOME/thumbnails/fail" -name '*.png' 2>/dev/null)" ] || fail "no fail mark for broken.tws"
log "all screenshots in $work"
