#!/usr/bin/env bash
# `cpack -G DEB` makes a package that holds both programs, every desktop file, the manual
# pages, the copyright file and the changelog under /usr, with its library dependencies
# worked out from the programs; lintian finds nothing wrong with it, and both programs
# are built with Debian's hardening.
# Usage: deb-check.sh BUILD_DIR APP_ID
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../support/checklib.sh"
build=$1
app_id=$2
make_scratch

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch" >"$scratch/cpack.log" ||
    { cat "$scratch/cpack.log" >&2; fail "cpack"; }
packages=("$scratch"/*.deb)
[ -f "${packages[0]}" ] || fail "no .deb made"
deb=${packages[0]}

depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for library in libc6 libqt6core6 libqt6gui6 libqt6widgets6; do
    [[ $depends == *"$library "* ]] || fail "Depends lacks $library"
done

# Qt's translations, for its dialogs in the language the programs speak.
recommends=$(dpkg-deb -f "$deb" Recommends)
[[ $recommends == *qt6-translations-l10n* ]] || fail "Recommends lacks qt6-translations-l10n: $recommends"

contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
for file in ./usr/bin/peltwright ./usr/bin/peltwright-skin ./usr/bin/peltwright-thumbnailer "./usr/share/applications/$app_id.desktop" \
    "./usr/share/metainfo/$app_id.metainfo.xml" ./usr/share/mime/packages/peltwright.xml \
    ./usr/share/thumbnailers/peltwright.thumbnailer ./usr/share/icons/hicolor/48x48/apps/peltwright.png \
    ./usr/share/icons/hicolor/scalable/apps/peltwright.svg ./usr/share/man/man1/peltwright.1.gz \
    ./usr/share/man/man1/peltwright-skin.1.gz ./usr/share/man/man1/peltwright-thumbnailer.1.gz \
    ./usr/share/doc/peltwright/copyright \
    ./usr/share/doc/peltwright/changelog.gz ./usr/share/bash-completion/completions/peltwright-skin; do
    grep -qxF "$file" <<<"$contents" || fail "the package lacks $file"
done
echo "ok: $(basename "$deb") holds the programs and the desktop files"

# The changelog's newest entry is this version.
mkdir "$scratch/root"
dpkg-deb -x "$deb" "$scratch/root"
zcat "$scratch/root/usr/share/doc/peltwright/changelog.gz" >"$scratch/changelog"
changelog_version=$(dpkg-parsechangelog -l "$scratch/changelog" -S Version)
package_version=$(dpkg-deb -f "$deb" Version)
[ "$changelog_version" = "$package_version" ] ||
    fail "the changelog's newest entry is $changelog_version, the package is $package_version"

# Every lintian error and warning fails, and so does each note that a program lacks one of
# the hardening features lintian can see (PIE, RELRO, BIND_NOW, fortified libc calls) or
# keeps sections Debian strips.
status=0
lintian --display-info --fail-on error,warning "$deb" >"$scratch/lintian.log" 2>&1 || status=$?
grep -E '^[A-Z]: ' "$scratch/lintian.log" || true
[ $status -eq 0 ] || [ $status -eq 2 ] || { cat "$scratch/lintian.log" >&2; fail "lintian exited with $status"; }
notes=$(grep -E '^I: [^ ]+ (hardening-|binary-has-unneeded-section)' "$scratch/lintian.log" || true)
[ $status -eq 0 ] && [ -z "$notes" ] || fail "lintian found the tags above"
echo "ok: lintian reports no error and no warning"

# The stack protector lintian does not check: each program calls its failure handler.
for program in peltwright peltwright-skin; do
    symbols=$(readelf --dyn-syms -W "$scratch/root/usr/bin/$program")
    grep -qw __stack_chk_fail <<<"$symbols" || fail "$program is built without a stack protector"
done
# Format strings must not be data in any of the build's compilations.
commands=$(grep -c '"command":' "$build/compile_commands.json" || true)
checked=$(grep '"command":' "$build/compile_commands.json" | grep -- ' -Wformat ' | grep -c -- ' -Werror=format-security ' || true)
[ "$commands" -gt 0 ] && [ "$commands" = "$checked" ] ||
    fail "$checked of $commands compilations check format strings"
echo "ok: hardened programs"
