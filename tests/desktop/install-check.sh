#!/usr/bin/env bash
# `cmake --install` into a scratch prefix puts every program and desktop file in its
# place, and the installed files pass the desktop's own validators.
# Usage: install-check.sh BUILD_DIR APP_ID
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../support/checklib.sh"
build=$1
app_id=$2
make_scratch
prefix=$scratch

cmake --install "$build" --prefix "$prefix" >/dev/null

expected=(
    bin/peltwright
    bin/peltwright-skin
    bin/peltwright-thumbnailer
    "share/applications/$app_id.desktop"
    "share/metainfo/$app_id.metainfo.xml"
    share/mime/packages/peltwright.xml
    share/thumbnailers/peltwright.thumbnailer
    share/icons/hicolor/scalable/apps/peltwright.svg
    share/man/man1/peltwright.1.gz
    share/man/man1/peltwright-skin.1.gz
    share/man/man1/peltwright-thumbnailer.1.gz
    share/doc/peltwright/copyright
    share/doc/peltwright/changelog.gz
    share/bash-completion/completions/peltwright-skin
)
for size in 16 24 32 48 64 128 256; do
    expected+=("share/icons/hicolor/${size}x${size}/apps/peltwright.png")
done
for file in "${expected[@]}"; do
    [ -f "$prefix/$file" ] || fail "$file was not installed"
done
for program in peltwright peltwright-skin peltwright-thumbnailer; do
    [ -x "$prefix/bin/$program" ] || fail "bin/$program is not executable"
done
echo "ok: ${#expected[@]} files installed"

# Each PNG holds the size its folder names.
for size in 16 24 32 48 64 128 256; do
    description=$(file -b "$prefix/share/icons/hicolor/${size}x${size}/apps/peltwright.png")
    case $description in
    "PNG image data, $size x $size,"*) ;;
    *) fail "${size}x${size} icon is $description" ;;
    esac
done

desktop-file-validate "$prefix/share/applications/$app_id.desktop"
appstreamcli validate --no-net "$prefix/share/metainfo/$app_id.metainfo.xml"
metainfo=$(sed 's/^ *//' "$prefix/share/metainfo/$app_id.metainfo.xml")
grep -qx "<id>$app_id</id>" <<<"$metainfo" || fail "metainfo id"
grep -qx "<project_license>GPL-3.0-or-later</project_license>" <<<"$metainfo" || fail "metainfo licence"
echo "ok: the validators accept the installed desktop entry and metainfo"

# The installed MIME package compiles, and the thumbnailer's program is the installed one.
XDG_DATA_DIRS="$prefix/share" update-mime-database "$prefix/share/mime"
[ -f "$prefix/share/mime/application/x-peltwright-skin.xml" ] || fail "MIME type missing from the database"
version=$("$prefix/bin/peltwright-skin" --version)
[[ $version == "peltwright-skin "* ]] || fail "installed peltwright-skin says $version"
echo "ok: MIME database and installed tool"

# Manual pages and the changelog are gzipped as Debian wants them: best compression (XFL 2),
# no file name and no time stamp. The pages render without a warning, and the tool's page
# is its own --help and --version.
for file in share/man/man1/peltwright.1.gz share/man/man1/peltwright-skin.1.gz \
    share/man/man1/peltwright-thumbnailer.1.gz share/doc/peltwright/changelog.gz; do
    header=$(od -A n -t x1 -N 9 "$prefix/$file" | tr -d ' ')
    [ "$header" = 1f8b08000000000002 ] || fail "$file has the gzip header $header, not that of gzip -9n"
    gzip -t "$prefix/$file" || fail "$file is not whole"
done
for page in peltwright peltwright-skin peltwright-thumbnailer; do
    warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 \
        man --warnings -E UTF-8 -l -Tutf8 -Z "$prefix/share/man/man1/$page.1.gz" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "man warns about $page.1: $warnings"
done
tool_page=$(zcat "$prefix/share/man/man1/peltwright-skin.1.gz")
grep -qF "\"$version\"" <<<"$tool_page" || fail "peltwright-skin.1 does not name \"$version\""
for command in info verify export create set thumbnail; do
    grep -q "^$command\b" <<<"$tool_page" || fail "peltwright-skin.1 does not describe $command"
done
# Every option of every command is in the tool's page, and both pages have the sections a
# user looks for.
tool_text=$(LC_ALL=C.UTF-8 MANWIDTH=200 man -E UTF-8 -l "$prefix/share/man/man1/peltwright-skin.1.gz" 2>/dev/null)
for command in info verify export create set thumbnail journal; do
    options=$(LC_ALL=C LANGUAGE= "$prefix/bin/peltwright-skin" "$command" --help |
        sed -n '/^Options:/,/^$/p' | grep -oE '^  (-[a-z], )?--[a-z-]+' | sed 's/^ *//; s/.*, //')
    [ -n "$options" ] || fail "$command --help lists no options"
    # Each operand of the usage line heads a line of its own under Arguments, whole.
    help=$(LC_ALL=C LANGUAGE= "$prefix/bin/peltwright-skin" "$command" --help)
    read -r -a operands <<<"$(sed -n "1s/^Usage: .* $command//p" <<<"$help")"
    for operand in ${operands[@]+"${operands[@]}"}; do
        sed -n '/^Arguments:/,$p' <<<"$help" | grep -qE "^  $(sed 's/[][|.]/\\&/g' <<<"$operand")( |\$)" ||
            fail "$command --help does not show its operand $operand whole"
    done
    # The command's own part of COMMANDS.
    block=$(awk -v command="$command" '/^COMMANDS$/ { within = 1; next }
        within && /^[A-Z]/ { exit }
        within && /^   [a-z]/ { mine = ($1 == command); next }
        within && mine' <<<"$tool_text")
    [ -n "$block" ] || fail "peltwright-skin.1 has no part for $command"
    for option in $options; do
        case $option in --help | --help-all) continue ;; esac
        grep -qE "^ +(-[a-z], )?$option( |,|\$)" <<<"$block" || fail "peltwright-skin.1 lacks $command $option"
    done
done
for page in peltwright peltwright-skin peltwright-thumbnailer; do
    text=$(LC_ALL=C.UTF-8 man -E UTF-8 -l "$prefix/share/man/man1/$page.1.gz" 2>/dev/null)
    for section in SYNOPSIS DESCRIPTION OPTIONS "EXIT STATUS" ENVIRONMENT FILES EXAMPLES; do
        grep -qx "$section" <<<"$text" || fail "$page.1 has no $section"
    done
done
echo "ok: manual pages and changelog"

# A double-click in a file manager: with the menu cache refreshed as the package's triggers
# do, gio opens a skin with the editor, the file's path passed as one argument. A stand-in
# editor in PATH records what it was given.
update-desktop-database "$prefix/share/applications"
tryexec=$(sed -n 's/^TryExec=//p' "$prefix/share/applications/$app_id.desktop")
[ -x "$prefix/bin/$tryexec" ] || fail "TryExec=$tryexec is not an installed program"
mkdir -p "$prefix/stand-in" "$prefix/home" "$prefix/config"
cat >"$prefix/stand-in/peltwright" <<'STANDIN'
#!/bin/sh
printf '%s\n' "$#" "$@" >"$(dirname "$0")/arguments.new"
mv "$(dirname "$0")/arguments.new" "$(dirname "$0")/arguments"
STANDIN
chmod +x "$prefix/stand-in/peltwright"
skin="$prefix/home/a skin.tws"
printf '\0\0\0\0twPK' >"$skin"
XDG_DATA_DIRS="$prefix/share" XDG_DATA_HOME="$prefix/home" XDG_CONFIG_HOME="$prefix/config" \
    XDG_CONFIG_DIRS="$prefix/config" PATH="$prefix/stand-in:$PATH" timeout 30 gio open "$skin" ||
    fail "gio cannot open $skin"
for _ in $(seq 100); do
    [ -f "$prefix/stand-in/arguments" ] && break
    sleep 0.1
done
[ -f "$prefix/stand-in/arguments" ] || fail "gio open did not start the editor"
[ "$(cat "$prefix/stand-in/arguments")" = "1
$skin" ] || fail "the editor was started with: $(cat "$prefix/stand-in/arguments")"
echo "ok: a skin opens in the editor from a file manager"
