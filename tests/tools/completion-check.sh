#!/usr/bin/env bash
# The bash completion of peltwright-skin, loaded into a bash without bash-completion's
# functions, as `complete -p` would call it: commands, options, option values and files.
# Every option the tool's own --help lists for a command is completed for it.
# Usage: completion-check.sh COMPLETION_SCRIPT TOOL
set -euo pipefail
script=$(realpath "$1")
tool=$(realpath "$2")
source "$(dirname "${BASH_SOURCE[0]}")/../support/checklib.sh"

make_scratch
cd "$scratch"
mkdir skins 'with blank'
touch a.tws B.TWS c.Tws notes.txt picture.png picture.bmp 'with blank/d.tws'

# shellcheck source=/dev/null
source "$script"
[[ $(complete -p peltwright-skin) == *"-F _peltwright_skin peltwright-skin"* ]] ||
    fail "the script registers no completion for peltwright-skin"

# The words the completion offers for a command line whose last word is being typed, sorted,
# one a line.
complete_line() {
    local line=$1 i
    # Split at blanks as the shell does, an escaped blank staying in its word as typed.
    read -r -a COMP_WORDS <<<"${line//\\ /$'\001'}"
    for i in "${!COMP_WORDS[@]}"; do
        COMP_WORDS[i]=${COMP_WORDS[i]//$'\001'/\\ }
    done
    [[ $line == *" " ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMP_LINE=$line
    COMP_POINT=${#line}
    COMPREPLY=()
    _peltwright_skin peltwright-skin "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    printf '%s\n' "${COMPREPLY[@]}" | sed '/^$/d' | sort
}

# line | the words offered, blank-separated and sorted (LC_ALL=C)
export LC_ALL=C
cases=(
    "peltwright-skin |create export info journal set thumbnail verify"
    "peltwright-skin in|info"
    "peltwright-skin --|--help --version"
    "peltwright-skin verify -|- --help --json --quiet --recursive -q -r"
    "peltwright-skin verify --re|--recursive"
    "peltwright-skin info --j|--json"
    "peltwright-skin journal --f|--finish --force"
    "peltwright-skin set a.tws --comments-|--comments-file"
    "peltwright-skin create --program |1 2 3"
    "peltwright-skin thumbnail --size |128 16 256 32 512 64"
    "peltwright-skin set a.tws --name |"
    "peltwright-skin info |- B.TWS a.tws c.Tws skins with blank"
    "peltwright-skin info a|a.tws"
    "peltwright-skin info with|with blank"
    "peltwright-skin info with\\ blank/|with blank/d.tws"
    "peltwright-skin info 'a.t|a.tws"
    "peltwright-skin info \"B.|B.TWS"
    "peltwright-skin set |B.TWS a.tws c.Tws skins with blank"
    "peltwright-skin set a.tws |"
    "peltwright-skin set a.tws --picture |- picture.bmp picture.png skins with blank"
    "peltwright-skin create new.tws --comments-file n|notes.txt"
    "peltwright-skin export a.tws |- picture.bmp picture.png skins with blank"
    "peltwright-skin export a.tws picture.png |"
    "peltwright-skin thumbnail -s 64 a.tws |- picture.png skins with blank"
    "peltwright-skin info -- --j|"
    "peltwright-skin nonsense |"
)
failures=0
for row in "${cases[@]}"; do
    line=${row%%|*}
    expected=${row#*|}
    got=$(complete_line "$line" | tr '\n' ' ' | sed 's/ $//')
    if [ "$got" != "$expected" ]; then
        echo "FAIL: '$line' completes to '$got', not '$expected'" >&2
        failures=$((failures + 1))
    fi
done
[ $failures -eq 0 ] || exit 1
echo "ok: ${#cases[@]} command lines complete as they should"

# The tool's own commands and options, as its --help lists them, are all offered.
commands=$(LC_ALL=C LANGUAGE= "$tool" --help | sed -n '/^Commands:/,/^$/p' | sed -n 's/^  \([a-z]*\) .*/\1/p')
[ -n "$commands" ] || fail "peltwright-skin --help lists no commands"
offered=" $(complete_line "peltwright-skin " | tr '\n' ' ')"
for command in $commands; do
    [[ $offered == *" $command "* ]] || fail "the command $command is not completed"
    options=$(LC_ALL=C LANGUAGE= "$tool" "$command" --help | sed -n '/^Options:/,/^$/p' |
        grep -oE '^  (-[a-z], )?--[a-z-]+(, --[a-z-]+)?' | tr ',' '\n' | sed 's/^ *//')
    offered_options=" $(complete_line "peltwright-skin $command -" | tr '\n' ' ')"
    for option in $options; do
        case $option in -h | --help-all) continue ;; esac
        [[ $offered_options == *" $option "* ]] || fail "$command $option is not completed"
    done
done
echo "ok: every command and option of --help is completed"
