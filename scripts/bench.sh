#!/bin/bash
# Installs what is missing, builds both architectures and runs the benchmark (bench/bench.py).
# Arguments go to bench.py, e.g. --soak-seconds 600.
set -euo pipefail
scripts=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
"$scripts/setup.sh"
"$scripts/build.sh"
exec python3 "$scripts/../bench/bench.py" "$@"
