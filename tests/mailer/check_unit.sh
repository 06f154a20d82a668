#!/usr/bin/env bash
# The mail service's packaged unit under systemd-analyze: "verify" accepts it
# and "security" rates its exposure OK or better (4.9 at most).
#   check_unit.sh UNIT ZEMVMAILER
set -uo pipefail
unit=$1
mailer=$(realpath "$2")
command -v systemd-analyze >/dev/null || { echo "SKIP: no systemd-analyze (scripts/install-deps.sh --test)"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# verify needs the program the unit starts: the built one stands in for the
# installed one, under the unit's own name.
sed "s|^ExecStart=\"[^\"]*\"|ExecStart=\"$mailer\"|" "$unit" >"$work/ZemvMail.service"
status=0
if ! out=$(systemd-analyze verify --man=no "$work/ZemvMail.service" 2>&1) || [[ -n "$out" ]]; then
    echo "FAIL: systemd-analyze verify:"
    echo "$out"
    status=1
else
    echo "ok: systemd-analyze verify"
fi
report=$(systemd-analyze security --offline=true --no-pager "$work/ZemvMail.service" 2>&1)
overall=$(grep 'Overall exposure level' <<<"$report")
echo "${overall:-$report}"
if ! grep -qE 'exposure level for ZemvMail.service: [0-9.]+ (OK|SAFE|PERFECT)' <<<"$overall"; then
    echo "FAIL: systemd-analyze security rates the unit worse than OK"
    grep -E '^✗' <<<"$report"
    status=1
fi
exit $status
