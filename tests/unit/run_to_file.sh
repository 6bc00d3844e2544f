#!/bin/sh
# run_to_file.sh <program.exe> <log> [arguments...]: runs a Wine program under the loader in WINE (set
# by scripts/wine-env.sh at run time) with its output going to a file, then shows that file and
# passes on the exit code. A Wine service started meanwhile inherits the program's descriptors; to a
# pipe from CTest it would hold it open long after the program ended.
program=$1 log=$2
shift 2
: "${WINE:?WINE is not set: run the tests through scripts/test.sh}"
"$WINE" "$program" "$@" >"$log" 2>&1
code=$?
cat "$log"
exit "$code"
