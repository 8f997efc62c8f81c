#!/usr/bin/env bash
# The skin MIME type as the desktop resolves it, and the thumbnailer entry run the way a
# file manager runs it.
# Usage: mime-thumbnailer.sh PACKAGING_DIR PELTWRIGHT_SKIN PELTWRIGHT_THUMBNAILER
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../support/checklib.sh"
packaging=$1
tool=$2
thumbnailer=$3

make_scratch

# A data folder that holds only this MIME package on top of the system's.
export XDG_DATA_HOME="$scratch/share" XDG_DATA_DIRS="$scratch/share:/usr/share" GIO_USE_VFS=local
mkdir -p "$scratch/share/mime/packages"
cp "$packaging/peltwright.xml" "$scratch/share/mime/packages/"
update-mime-database "$scratch/share/mime"
# The type's description in every language the programs speak, as the database keeps it.
for language in de ru; do
    grep -q "<comment xml:lang=\"$language\">" "$scratch/share/mime/application/x-peltwright-skin.xml" ||
        fail "the MIME type has no description in $language"
done

"$tool" create "$scratch/sample.tws" --name Sample --transparent FFFFFF
cp "$scratch/sample.tws" "$scratch/renamed.dat"
printf 'BM not a skin' > "$scratch/picture.bmp"

content_type() { gio info -a standard::content-type "$1" | sed -n 's/^ *standard::content-type: //p'; }
while read -r file expected why; do
    actual=$(content_type "$scratch/$file")
    [ "$actual" = "$expected" ] || fail "$file is $actual, expected $expected ($why)"
    echo "ok: $file is $actual ($why)"
done <<'CASES'
sample.tws application/x-peltwright-skin by its name
renamed.dat application/x-peltwright-skin by the signature at offset 4
picture.bmp image/bmp another type stays itself
CASES

# The thumbnailer entry: its type, and its command with the file manager's fields filled in.
entry="$packaging/peltwright.thumbnailer"
grep -qx 'MimeType=application/x-peltwright-skin;' "$entry" || fail "thumbnailer MimeType"
# The program it names is the thumbnailer, found in PATH as a file manager finds it.
tryexec=$(sed -n 's/^TryExec=//p' "$entry")
[ "$tryexec" = "$(basename "$thumbnailer")" ] || fail "TryExec=$tryexec, not $(basename "$thumbnailer")"
command=$(sed -n 's/^Exec=//p' "$entry")
# The fields become words of their own, as a thumbnail runner passes them; the scratch
# paths are quoted so that no character of theirs means anything to the shell.
command=${command//%s/64}
command=${command//%i/$(printf '%q' "$scratch/sample.tws")}
command=${command//%o/$(printf '%q' "$scratch/thumb.png")}
# It writes its output file and nothing else: the desktop's thumbnail cache is the file
# manager's to fill, so a cache folder of its own stays empty.
mkdir "$scratch/cache"
before=$(cd "$scratch" && find . | LC_ALL=C sort)
XDG_CACHE_HOME="$scratch/cache" PATH="$(dirname "$thumbnailer"):$PATH" timeout 60 bash -c "$command"
after=$(cd "$scratch" && find . | LC_ALL=C sort)
[ -z "$(ls -A "$scratch/cache")" ] ||
    fail "the thumbnailer wrote into the cache: $(cd "$scratch/cache" && find . -mindepth 1)"
added=$(LC_ALL=C comm -13 <(printf '%s\n' "$before") <(printf '%s\n' "$after"))
[ "$added" = ./thumb.png ] || fail "the thumbnailer wrote more than its output file: $added"
echo "ok: the thumbnailer wrote only its output file"
description=$(file -b "$scratch/thumb.png")
case $description in
"PNG image data, 64 x 18, 8-bit/color RGBA"*) echo "ok: thumbnail $description" ;;
*) fail "thumbnail is $description" ;;
esac
