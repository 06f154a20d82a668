#!/usr/bin/env bash
# Each man page renders without a warning and lists exactly the options its
# program's --help lists (for zemvreport: the options of every command).
#   check_manpages.sh MANDIR ZEMVREPORT ZEMVMAILER ZEMVSETUP
set -uo pipefail
mandir=$1
declare -A bin=([zemvreport]=$2 [zemvmailer]=$3 [zemvsetup]=$4)
if ! command -v man >/dev/null || ! command -v groff >/dev/null; then
    echo "SKIP: man and groff are needed (scripts/install-deps.sh --test)"
    exit 77
fi
export QT_QPA_PLATFORM=offscreen

# Option names of help texts: the lines of an "Options:" list.
help_options() {
    sed -n '/^Options:/,/^$/p' | grep -oE '^  (-[a-zA-Z], )?--[a-z][a-z0-9-]*' | grep -oE -- '-{1,2}[a-zA-Z][a-z0-9-]*'
}
# Option names of a man page: the tags of its .TP paragraphs that are options.
man_options() {
    awk '/^\.TP/ { getline; print }' "$1" | grep -E '^\.B[IR]? +\\-' | sed 's/\\-/-/g' |
        grep -oE -- '(^|[ "])-{1,2}[a-zA-Z][a-z0-9-]*' | grep -oE -- '-{1,2}[a-zA-Z][a-z0-9-]*'
}

status=0
for program in zemvreport zemvmailer zemvsetup; do
    page=$mandir/$program.1
    warnings=$(MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)
    if [[ -n "$warnings" ]]; then
        echo "FAIL: $page: man --warnings:"
        echo "$warnings"
        status=1
    fi
    if [[ $program == zemvreport ]]; then
        commands=$("${bin[$program]}" --help | sed -n '/^Commands:/,/^$/s/^  \([a-z-]*\) .*/\1/p')
        [[ -n "$commands" ]] || { echo "FAIL: zemvreport --help lists no commands"; status=1; }
        helped=$(for c in $commands; do "${bin[$program]}" "$c" --help | help_options; done | sort -u)
        # Every command has a section of the page.
        for c in $commands; do
            grep -q "^\.B ${c//-/\\\\-}\$" "$page" || { echo "FAIL: $page does not describe the command $c"; status=1; }
        done
    else
        helped=$("${bin[$program]}" --help | help_options | sort -u)
    fi
    documented=$(man_options "$page" | sort -u)
    if [[ -z "$helped" ]]; then
        echo "FAIL: $program --help lists no options"
        status=1
    elif [[ "$helped" != "$documented" ]]; then
        echo "FAIL: $program: --help and $page list different options (< help only, > man page only):"
        diff <(echo "$helped") <(echo "$documented") | grep '^[<>]'
        status=1
    else
        echo "ok: $program: $(echo "$helped" | wc -l) options in --help and in the man page"
    fi
done
exit $status
