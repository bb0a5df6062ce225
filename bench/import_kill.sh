#!/usr/bin/env bash
# The kill matrix of an import at full size: 10,000 plants, vesk killed at
# each of the import's writes to a file and each rename (or every STEP-th),
# then started again; the test checks each time that the garden and its
# settings are both the old ones or both the new ones. A run of many minutes,
# so not part of `make test`, which tries every point of a small garden.
# Usage: bench/import_kill.sh [build-folder] [plants] [step]
set -euo pipefail
build=${1:-build}
export VESK_BINARY="$PWD/$build/vesk"
export VESK_KILL_MATRIX_PLANTS=${2:-10000}
export VESK_KILL_MATRIX_STEP=${3:-1}
time "$build/tests/test_crash" --gtest_filter='ImportKill.*'
