#!/usr/bin/env bash
# The check scripts' library (checklib.sh), each helper in a script of its own: fail ends
# its script with 1 and its message; wait_for gives up after its time and not before a
# condition turns true; make_scratch's folder goes with its script; make_home makes the
# home anew with its XDG folders.
# Usage: checklib-test.sh
set -euo pipefail
lib="$(dirname "${BASH_SOURCE[0]}")/checklib.sh"
# Its own way out, so that a broken fail in the library cannot pass this check.
wrong() { echo "FAIL: $*" >&2; exit 1; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# Runs `script` with the library sourced; sets `out`, `err` and `status`.
run() {
    status=0
    bash -c "set -euo pipefail; source '$lib'; $1" >"$scratch/out" 2>"$scratch/err" || status=$?
    out=$(cat "$scratch/out")
    err=$(cat "$scratch/err")
}

run 'fail "no window"; echo after'
[ "$status" -eq 1 ] || wrong "fail exited with $status"
[ "$err" = "FAIL: no window" ] || wrong "fail said \"$err\""
[ -z "$out" ] || wrong "the script went on after fail: \"$out\""

run 'start=$SECONDS; wait_for 1 false && exit 3; echo $((SECONDS - start))'
[ "$status" -eq 0 ] || wrong "wait_for on a condition never true: exit $status"
[ "$out" -ge 1 ] && [ "$out" -le 3 ] || wrong "wait_for 1 gave up after $out s"
run "touch '$scratch/later' & wait_for 5 test -e '$scratch/later'"
[ "$status" -eq 0 ] || wrong "wait_for missed a condition that turned true"

run 'make_scratch; touch "$scratch/file"; echo "$scratch"'
[ "$status" -eq 0 ] || wrong "make_scratch: exit $status"
[ -n "$out" ] && [ ! -e "$out" ] || wrong "the scratch folder $out stayed after its script"

mkdir -p "$scratch/home/config/old"
run "make_home '$scratch/home'; echo \"\$HOME \$XDG_CONFIG_HOME \$XDG_STATE_HOME \$XDG_CACHE_HOME \$XDG_RUNTIME_DIR\""
[ "$out" = "$scratch/home $scratch/home/config $scratch/home/state $scratch/home/cache $scratch/home/runtime" ] ||
    wrong "make_home set \"$out\""
[ ! -e "$scratch/home/config/old" ] || wrong "make_home kept what the home held"
[ "$(stat -c %a "$scratch/home/runtime")" = 700 ] || wrong "the runtime folder is open to others"
echo "checklib: all passed"
