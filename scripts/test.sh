#!/bin/bash
# Installs what is missing, builds both architectures and runs every test, all lanes at once.
# Each lane has its own Xvfb, Wine prefix and wineserver; tests/CMakeLists.txt says which test runs
# in which lane (its CTest label laneN). Other arguments go to every lane's ctest run.
#
#   test.sh [ctest arguments...]             set-up, build, every lane
#   test.sh --debian13 [ctest arguments...]  the same suite under Debian 13 (scripts/debian13.sh)
#   test.sh --no-build [ctest arguments...]  installs only what running needs and tests the trees as
#                                            they are, under the Wine found now (scripts/debian13.sh
#                                            runs this inside its root)
set -euo pipefail
scripts=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
started=$(date +%s)

build=1
case ${1:-} in
  --debian13) shift; exec "$scripts/debian13.sh" "$@" ;;
  --no-build) shift; build= ;;
esac

if [[ -n $build ]]; then
  "$scripts/setup.sh"
else
  "$scripts/setup.sh" run
fi
source "$scripts/wine-env.sh"
qv_env 1
qv_trap_stop
qv_use_32bit_road
if [[ -n $build ]]; then
  # Lane 1's prefix is made while the trees build: wineboot mostly waits.
  qv_create_prefix &
  prefix_pid=$!
  "$scripts/build.sh" || { kill "$prefix_pid" 2>/dev/null; exit 1; }
  wait "$prefix_pid"
elif [[ ! -f $QV_BUILD_DIR/x86_64/CTestTestfile.cmake || ! -f $QV_BUILD_DIR/i686/quorvin.exe ]]; then
  echo "test.sh: --no-build needs the trees that scripts/build.sh makes in $QV_BUILD_DIR" >&2
  exit 1
fi
mapfile -t registered < <(ctest --test-dir "$QV_BUILD_DIR/x86_64" --print-labels | sed -n 's/^ *lane\([0-9]*\)$/\1/p' | sort -n)
((${#registered[@]})) || { echo "test.sh: no test lanes registered" >&2; exit 1; }
# Only the lanes that hold a test the arguments select (all of them without arguments).
lanes=()
for lane in "${registered[@]}"; do
  if ctest --test-dir "$QV_BUILD_DIR/x86_64" -N -L "^lane$lane\$" "$@" | grep -q '^Total Tests: [1-9]'; then
    lanes+=("$lane")
  fi
done
((${#lanes[@]})) || { echo "test.sh: no test selected by: $*" >&2; exit 1; }
# Lane 1's prefix first: the others start as copies of it.
for lane in "${lanes[@]}"; do
  (qv_env "$lane"; qv_create_prefix)
done

run_lane() {  # <lane> [ctest arguments...]
  local lane=$1
  shift
  qv_env "$lane"
  qv_trap_stop
  qv_start_xvfb
  qv_start_wine "$QV_BUILD_DIR/x86_64/tests/bin/qvdesktop.exe"
  local tree=$QV_BUILD_DIR/x86_64 results=$QV_RUN_DIR/test-results/lane$lane
  rm -f "$results".xml "$results"-retry.xml
  ctest --test-dir "$tree" -L "^lane$lane\$" --output-on-failure --output-junit "$results.xml" "$@" && return 0
  # A test file that failed is run once more, as a safety net only: the summary names every test
  # that needed it, and such a test is a defect to fix.
  local failed
  failed=$(python3 "$scripts/junit_summary.py" --failed "$results.xml") || return 1
  [[ -n $failed ]] || return 1
  echo "test.sh: lane $lane: running once more: $failed"
  ctest --test-dir "$tree" -L "^lane$lane\$" --output-on-failure --output-junit "$results-retry.xml" \
    -R "^(${failed// /|})\$"
}

# Results of an earlier run, perhaps of other lanes, must not count in this one.
rm -rf "$QV_RUN_DIR/test-results"
mkdir -p "$QV_RUN_DIR/test-results"
# Two phases: the lanes from QV_ALONE_LANE on keep the machine busy on purpose (tests of races under
# load), which the pace checks of the other lanes would see; they run after those have finished.
QV_ALONE_LANE=6
logs=()
rc=0
run_phase() {  # <lane>...: the lanes at once, each into its log; returns when all have ended
  local lane log pids=()
  for lane in "$@"; do
    log=$QV_RUN_DIR/test-lane$lane.log
    logs+=("$log")
    (run_lane "$lane" "${ctest_args[@]}") >"$log" 2>&1 &
    pids+=($!)
  done
  for pid in "${pids[@]}"; do
    wait "$pid" || rc=$?
  done
}
ctest_args=("$@")
together=() alone=()
for lane in "${lanes[@]}"; do
  if ((lane < QV_ALONE_LANE)); then together+=("$lane"); else alone+=("$lane"); fi
done
((${#together[@]})) && run_phase "${together[@]}"
phase_ended=$(date +%s)
((${#alone[@]})) && run_phase "${alone[@]}"
alone_took=$(($(date +%s) - phase_ended))

for i in "${!lanes[@]}"; do
  echo "===== lane ${lanes[i]} (${logs[i]}) ====="
  cat "${logs[i]}"
done
echo
# The summary comes from CTest's JUnit files: the first run of each lane and its retry, if any.
python3 "$scripts/junit_summary.py" "$QV_RUN_DIR/test-results"/lane*.xml || rc=1
qv_stop
phases=
((${#alone[@]})) && phases=" (lanes ${alone[*]} alone: ${alone_took} s)"
echo "test.sh: finished in $(($(date +%s) - started)) s$phases, $(qv_wine_version), 32-bit road: $QV_ROAD"
exit "$rc"
