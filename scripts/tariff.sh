#!/usr/bin/env bash
# Makes the bills that the tests hold every target to again, from the tariff as it stands in
# billing/tariff.json: the golden table (tests/billing/golden_bills.inc, a digest of 100,000
# seeded bills) and the page's bills (tests/web/page_bills.json), on x86-64 with the x87 unit.
# Run it after a change of the tariff's figures, and only then (HACKING.md, "Changing the
# tariff"). The tariff's file is read first, by the configuration, which stops on a figure it
# cannot take (a lumped rate that is not the sum of its parts, bands that do not rise, ...)
# before anything is written.
# Usage: scripts/tariff.sh
set -euo pipefail
# shellcheck source=scripts/stops.sh
. "$(dirname "${BASH_SOURCE[0]}")/stops.sh"
cd "$(dirname "$0")/.."
cmake --preset ci >/dev/null
cmake --build --preset ci --target billing_golden billing_page_bills
KVZ_GOLDEN_WRITE=tests/billing/golden_bills.inc build/ci/tests/billing_golden
KVZ_PAGE_BILLS_WRITE=tests/web/page_bills.json build/ci/tests/billing_page_bills
git diff --stat -- tests/billing/golden_bills.inc tests/web/page_bills.json
