#!/bin/bash
# Installs what is missing, builds both architectures and runs every test on a private X screen.
set -euo pipefail
scripts=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
started=$(date +%s)

"$scripts/setup.sh"
"$scripts/build.sh"

source "$scripts/wine-env.sh"
qv_trap_stop
qv_start_xvfb
qv_start_wine "$QV_BUILD_DIR/x86_64/tests/bin/qvdesktop.exe"

rc=0
# A test file that fails is run once more: the end-to-end tests share one X screen with real input,
# and a stray event from the machine must not fail the run. A real fault fails both times, and the
# first failure stays in the output.
ctest --test-dir "$QV_BUILD_DIR/x86_64" --output-on-failure --repeat until-pass:2 "$@" || rc=$?
qv_stop
echo "test.sh: finished in $(($(date +%s) - started)) s, ctest exit code $rc"
exit "$rc"
