#!/usr/bin/env bash
# kvz-bill as a script would use it: captions, JSON, errors, exit statuses, locales.
# Arguments: the command that runs kvz-bill (an emulator and its options may come first).
set -u
cmd=("$@")

# Runs kvz-bill with Windows line ends (CR LF) read as plain ones, on stdout and stderr.
bill() {
    "${cmd[@]}" "$@" 2> >(tr -d '\r' >&2) | tr -d '\r'
    return "${PIPESTATUS[0]}"
}
failures=0
passes=0

check() { # name expected actual
    if [ "$2" == "$3" ]; then
        passes=$((passes + 1))
    else
        failures=$((failures + 1))
        printf 'FAIL %s\n  expected: %s\n  actual:   %s\n' "$1" "$2" "$3"
    fi
}

export LC_ALL=C.UTF-8

# An amount of a bill of the answer key (tests/worked_bills.json), with the separator given
# (a point by default).
key=$(cd "$(dirname "$0")/.." && pwd)/worked_bills.json
worked() { # bill label [separator]
    python3 -c 'import json, sys
key, name, label, sep = sys.argv[1:]
bill = next(b for b in json.load(open(key, encoding="utf-8"))["bills"] if b["name"] == name)
print(bill["amounts"][label].replace(",", sep))' "$key" "$1" "$2" "${3:-.}"
}

out=$(bill)
check "default bill has 22 lines" 22 "$(printf '%s\n' "$out" | wc -l)"
check "default first line" "Ενέργεια ημέρας: $(worked 'start values' LabelDayEnergia)" \
    "$(printf '%s\n' "$out" | sed -n 1p)"
check "default total with VAT" "Σύνολο όλων με ΦΠΑ: $(worked 'start values' LabelSumAll)" \
    "$(printf '%s\n' "$out" | sed -n 19p)"

check "hex day field as the window reads it" "$out" "$(bill --day ' 0x44C')"
check "inline option value" "$out" "$(bill --day=1100 --vat 13)"

out=$(bill --no-night --night 999)
check "single rate hides two averages" 20 "$(printf '%s\n' "$out" | wc -l)"
check "single rate ignores --night" \
    "Ενέργεια νύχτας: $(worked 'night tariff off' LabelNightEnergia)" \
    "$(printf '%s\n' "$out" | sed -n 3p)"

out=$(bill --day 20 --days 120 --supply 3X35 --no-night)
check "three-phase minimum" \
    "Ενέργεια ημέρας: $(worked 'three-phase minimum charge' LabelDayEnergia)" \
    "$(printf '%s\n' "$out" | sed -n 1p)"

json=$(bill --json --day 0 --night 0)
check "json nulls for hidden averages" 3 "$(printf '%s' "$json" | grep -o ':null' | wc -l)"
check "json keys" 22 "$(printf '%s' "$json" | grep -o '"Label[A-Za-z0-9]*":' | wc -l)"
check "json parses" "Σύνολο όλων με ΦΠΑ: $(worked 'no consumption at all' LabelSumAll)" \
    "$(printf '%s' "$json" | python3 -c 'import json,sys; print(json.load(sys.stdin)["LabelSumAll"])')"

err=$(bill --day 12.5 --days 0 2>&1 >/dev/null); status=$?
check "bad day exit status" 1 "$status"
check "bad day message" "Λάθος αριθμός στο πεδίο kWh ημέρας. Ο αριθμός πρέπει να είναι ακέραιος και θετικός." "$err"
check "bad field prints nothing on stdout" "" "$(bill --days 0 2>/dev/null)"

bill --supply 2X20 >/dev/null 2>&1; check "bad supply exit status" 2 $?
bill --vat 20% >/dev/null 2>&1; check "bad VAT exit status" 2 $?
bill --frobnicate >/dev/null 2>&1; check "unknown option exit status" 2 $?
bill --day >/dev/null 2>&1; check "missing value exit status" 2 $?
check "usage errors print nothing on stdout" "" "$(bill --vat 20% 2>/dev/null)"
bill --help | grep '^Usage: kvz-bill' >/dev/null; check "help on stdout" 0 $?

# The locale is there where it can be set: locale(1) then has nothing to say of it.
if [ -z "$(LC_ALL=el_GR.UTF-8 locale 2>&1 >/dev/null)" ]; then
    check "Greek locale uses a comma" "Ενέργεια ημέρας: $(worked 'start values' LabelDayEnergia ,)" \
        "$(LC_ALL=el_GR.UTF-8 bill | sed -n 1p)"
else
    not_run="the el_GR.UTF-8 locale is missing (Debian: locales, el_GR.UTF-8 in /etc/locale.gen)"
fi

echo "$passes passed, $failures failed"
[ "$failures" -eq 0 ] || exit 1
# shellcheck source=tests/skip.sh
. "$(dirname "$0")/../skip.sh"
if [ -n "${not_run:-}" ]; then kvz_skip "the comma case: $not_run"; fi
