#!/bin/sh
# run_to_file.sh <wine loader> <program.exe> <log> [arguments...]: runs a Wine program with its output
# going to a file, then shows that file and passes on the exit code. A Wine service started meanwhile
# inherits the program's descriptors; to a pipe from CTest it would hold it open long after the
# program ended.
loader=$1 program=$2 log=$3
shift 3
"$loader" "$program" "$@" >"$log" 2>&1
code=$?
cat "$log"
exit "$code"
