#!/usr/bin/env bash
# zemvreport's bash completion offers the commands, a command's options (as
# its --help lists them) and, with --base given, the report names of "list".
#   check_completion.sh COMPLETION ZEMVREPORT MAKE_DEMO
set -uo pipefail
completion=$1
zemvreport=$2
make_demo=$3
export QT_QPA_PLATFORM=offscreen ZEMV_DIALOGS=stderr
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# shellcheck source=/dev/null
source "$completion"

# COMPREPLY for a command line whose last word is being completed.
complete_line() {
    COMP_WORDS=("$zemvreport" "$@")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    _zemvreport
    printf '%s\n' "${COMPREPLY[@]}" | sort
}

status=0
expect() {
    local what=$1 got=$2 want=$3
    if [[ "$got" != "$want" ]]; then
        echo "FAIL: $what"
        diff <(echo "$want") <(echo "$got")
        status=1
    else
        echo "ok: $what"
    fi
}

expect "commands" "$(complete_line '')" "$(printf '%s\n' list mail new-view outbox render run sql)"
expect "commands by prefix" "$(complete_line r)" "$(printf '%s\n' render run)"
expect "options of mail by prefix" "$(complete_line --base x mail --b)" "$(printf '%s\n' --base --bcc --body-file)"
expect "values of --kind" "$(complete_line run --kind p)" "postgresql"

if command -v sqlite3 >/dev/null; then
    sh "$make_demo" "$work/base" >/dev/null || { echo "FAIL: make_demo.sh"; exit 1; }
    names=$("$zemvreport" --base "$work/base" --alias ZemvDemo list | sed 's/\\/\\\\/g' | sort)
    [[ -n "$names" ]] || { echo "FAIL: the demo has no reports"; exit 1; }
    expect "report names, alias given" "$(complete_line --base "$work/base" --alias ZemvDemo run '')" "$names"
    expect "report names, alias from the base folder" "$(complete_line run --base "$work/base" '')" "$names"
    expect "report names by prefix" "$(complete_line --base "$work/base" run 'Sched\\D')" \
        "$(grep -F 'Sched\\D' <<<"$names")"
    expect "no names without --base" "$(complete_line run '')" ""
else
    echo "SKIP: report names (no sqlite3 for the demo base folder)"
fi
exit $status
