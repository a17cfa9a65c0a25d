#!/usr/bin/env bash
# A rehearsal of new rates, as a maintainer makes them when the utility publishes its next
# tariff: the program built with tests/rehearsal/tariff.json in place of billing/tariff.json
# (six figures changed, a band's top moved) and tested against the rehearsal's own bills,
# worked by hand (tests/rehearsal/worked_bills.json), in build/rehearsal:
#   the golden table and the page's bills made again for it, in a folder of the run's own (as
#   scripts/tariff.sh makes them for a real change), then the bill's tests against them, the
#   judge on MPFR and the answer key; kvz-bill against the answer key; the window (its hints
#   and the answer key's bills); the page built with it, in Chromium (its hints and the
#   answer key's bills typed in);
# then the faults that must stop it, each named: a worked bill that the tariff does not give.
# (A lumped rate that is not the sum of its parts, and a hint that names a rate the tariff
# does not have, stop the build: billing.tariff_file.)
# Usage: scripts/rehearsal.sh
set -euo pipefail
# shellcheck source=scripts/stops.sh
. "$(dirname "${BASH_SOURCE[0]}")/stops.sh"
cd "$(dirname "$0")/.."
repo=$PWD
tariff=$repo/tests/rehearsal/tariff.json
key=$repo/tests/rehearsal/worked_bills.json
build=$repo/build/rehearsal
work=$(mktemp -d "${TMPDIR:-/tmp}/kvz-rehearsal.XXXXXX")
trap 'rm -rf "$work"' EXIT
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}

echo "== the program with the rehearsal's tariff ($build)"
# Today's tables to build against until the rehearsal's own are made.
cp tests/billing/golden_bills.inc "$work/golden_bills.inc"
cp tests/web/page_bills.json "$work/page_bills.json"
settings=(-DKVZ_TARIFF="$tariff" -DKVZ_WORKED_BILLS="$key" -DKVZ_GOLDEN_BILLS="$work/golden_bills.inc"
    -DKVZ_PAGE_BILLS="$work/page_bills.json" -DKVZ_BUILD_BENCH=OFF)
cmake --preset ci -B "$build" "${settings[@]}" >"$work/configure.log" || { cat "$work/configure.log"; exit 1; }
cmake --build "$build" --parallel "$jobs" --target billing_golden billing_page_bills >/dev/null
KVZ_GOLDEN_WRITE=$work/golden_bills.inc "$build/tests/billing_golden"
KVZ_PAGE_BILLS_WRITE=$work/page_bills.json "$build/tests/billing_page_bills" >/dev/null
if cmp -s tests/billing/golden_bills.inc "$work/golden_bills.inc"; then
    echo "FAIL: the rehearsal's golden table is today's: the tariff did not reach the bill"
    exit 1
fi
cmake --build "$build" --parallel "$jobs" >/dev/null

echo "== the bill's tests, kvz-bill and the window, with the rehearsal's tariff"
ctest --test-dir "$build" --output-on-failure --parallel "$jobs" \
    -R '^(WorkedBills|GoldenBills|Differential|TariffFigures|CompactExtended|SoftExtended|PageBills)\.|^cli\.worked_bills$'
QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8 "$build/tests/ui/test_form" answerKeyBillsShown \
    ratesNamedInHintsAreTheTariffs

echo "== the page with the rehearsal's tariff, in Chromium"
# emscripten's tools find their node modules where Debian keeps them (as scripts/web.sh says).
export NODE_PATH=/usr/share/nodejs
KVZ_WEB_NODE_MODULES='' cmake --preset web -B "$build-web" "${settings[@]}" >"$work/configure-web.log" \
    || { cat "$work/configure-web.log"; exit 1; }
cmake --build "$build-web" --parallel "$jobs" --target kvz_web_page >/dev/null
KVZ_TARIFF=$tariff KVZ_WORKED_BILLS=$key KVZ_PAGE_BILLS=$work/page_bills.json \
    /usr/bin/python3 tests/web/test_page.py chromium "$build-web/page/index.html" "$work" \
    DesktopPage.test_worked_bills PhonePage.test_worked_bills PhonePage.test_hints_a_finger_can_read

echo "== a worked bill that the tariff does not give stops the tests, naming it"
python3 - "$key" "$work/wrong.json" <<'PY'
import json, sys
key = json.load(open(sys.argv[1], encoding="utf-8"))
key["bills"][0]["amounts"]["LabelSkata2"] = "14,26"
json.dump(key, open(sys.argv[2], "w", encoding="utf-8"), ensure_ascii=False)
PY
cmake -B "$build" -DKVZ_WORKED_BILLS="$work/wrong.json" >/dev/null
cmake --build "$build" --parallel "$jobs" --target billing_tests >/dev/null
if "$build/tests/billing_tests" --gtest_filter='WorkedBills.EveryAmountOfTheAnswerKey' \
    >"$work/wrong.log" 2>&1; then
    echo "FAIL: a wrong worked bill passed"
    exit 1
fi
for named in 'day 900, the top of the moved first band' LabelSkata2 14,26; do
    if ! grep -F "$named" "$work/wrong.log" >/dev/null; then
        cat "$work/wrong.log"
        echo "FAIL: the failure does not name $named"
        exit 1
    fi
done
grep -E 'Which is|Expected|14,2[56]' "$work/wrong.log" | sed 's/^/    /'
cmake -B "$build" -DKVZ_WORKED_BILLS="$key" >/dev/null
echo "rehearsal: passed (the rehearsal's tariff in the bill, kvz-bill, the window and the page; a wrong worked bill refused)"
