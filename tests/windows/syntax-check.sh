#!/usr/bin/env bash
# The Windows syntax check fails on a file that uses Qt with a POSIX call outside #ifdef,
# names it, and passes the same file once the call is guarded.
# Usage: syntax-check.sh TOP QT_INCLUDE_FOLDERS (separated by ;)
set -euo pipefail
top=$1
IFS=';' read -r -a qt <<< "$2"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cat > "$dir/unguarded.cpp" <<'CPP'
#include <QString>
#include <unistd.h>
int Owner() { return int(::geteuid()); }
CPP
cat > "$dir/guarded.cpp" <<'CPP'
#include <QString>
#ifndef _WIN32
#include <unistd.h>
#endif
int Owner()
{
#ifdef _WIN32
    return 0;
#else
    return int(::geteuid());
#endif
}
CPP
flags="-std=c++17 -DQT_CORE_LIB"
for folder in "${qt[@]}"; do flags+=" -isystem $folder"; done
printf '[{"directory": "%s", "file": "unguarded.cpp", "command": "c++ %s -c unguarded.cpp"},\n {"directory": "%s", "file": "guarded.cpp", "command": "c++ %s -c guarded.cpp"}]\n' \
  "$dir" "$flags" "$dir" "$flags" > "$dir/compile_commands.json"

if out=$("$top/scripts/windows-syntax-check" "$dir" "$dir/unguarded.cpp" 2>&1); then
  echo "the unguarded call passed: $out"; exit 1
fi
grep -q "unguarded.cpp: does not compile for Windows" <<< "$out" || { echo "not named: $out"; exit 1; }
grep -q "0 of 1 sources" <<< "$out" || { echo "not counted: $out"; exit 1; }
out=$("$top/scripts/windows-syntax-check" "$dir" "$dir/guarded.cpp") || { echo "the guarded call failed: $out"; exit 1; }
grep -q "1 of 1 sources" <<< "$out" || { echo "not counted: $out"; exit 1; }
echo "1 passed, 0 failed"
