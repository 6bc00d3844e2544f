#!/bin/bash
# Installs what is missing, builds both architectures and runs every test, all lanes at once.
# Each lane has its own Xvfb, Wine prefix and wineserver; tests/CMakeLists.txt says which test runs
# in which lane (its CTest label laneN). Arguments go to every lane's ctest run.
set -euo pipefail
scripts=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
started=$(date +%s)

"$scripts/setup.sh"
source "$scripts/wine-env.sh"
qv_trap_stop
qv_use_32bit_road
# Lane 1's prefix is made while the trees build: wineboot mostly waits.
qv_create_prefix &
prefix_pid=$!
"$scripts/build.sh" || { kill "$prefix_pid" 2>/dev/null; exit 1; }
wait "$prefix_pid"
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
  (QV_LANE=$lane; source "$scripts/wine-env.sh"; qv_create_prefix)
done

run_lane() {  # <lane> [ctest arguments...]
  local lane=$1
  shift
  QV_LANE=$lane
  source "$scripts/wine-env.sh"
  qv_trap_stop
  qv_start_xvfb
  qv_start_wine "$QV_BUILD_DIR/x86_64/tests/bin/qvdesktop.exe"
  # A test file that fails is run once more, as a safety net only: the summary below names every
  # test that needed it, and such a test is a defect to fix.
  ctest --test-dir "$QV_BUILD_DIR/x86_64" -L "^lane$lane\$" --output-on-failure --repeat until-pass:2 "$@"
}

logs=()
pids=()
for lane in "${lanes[@]}"; do
  log=$QV_BUILD_DIR/test-lane$lane.log
  logs+=("$log")
  (run_lane "$lane" "$@") >"$log" 2>&1 &
  pids+=($!)
done
rc=0
for pid in "${pids[@]}"; do
  wait "$pid" || rc=$?
done

passed=0 failed=0 retried=()
for i in "${!lanes[@]}"; do
  lane=${lanes[i]} log=${logs[i]}
  echo "===== lane $lane ($log) ====="
  cat "$log"
  if [[ $(grep -c 'tests passed' "$log") -eq 0 ]]; then
    echo "test.sh: lane $lane ran no tests to the end"
    [[ $rc -ne 0 ]] || rc=1
  fi
  read -r p f < <(awk '/tests passed, [0-9]+ tests? failed out of/ {
      for (i = 1; i <= NF; i++) { if ($i == "failed") f = $(i - 2); if ($i == "of") n = $(i + 1) }
      print n - f, f }' "$log")
  passed=$((passed + ${p:-0})) failed=$((failed + ${f:-0}))
  # ctest prints a retried test once per try: a failed try followed by a passed one.
  while read -r name; do
    retried+=("$name")
  done < <(awk '/Test +#[0-9]+: / {
      # The first try is numbered "n/m Test #k: name", a retry only "Test #k: name".
      match($0, /#[0-9]+: +[^ ]+/); name = substr($0, RSTART, RLENGTH); sub(/#[0-9]+: +/, "", name)
      if (/\*\*\*Failed|Exception|Timeout/) bad[name] = 1; else if (/Passed/ && bad[name]) print name }' "$log")
done

if ((${#retried[@]})); then
  echo
  echo "!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!"
  echo "!!! PASSED ON RETRY (a defect: it failed once; see its first output above):"
  for name in "${retried[@]}"; do echo "!!!   $name"; done
  echo "!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!"
fi
qv_stop
echo "test.sh: finished in $(($(date +%s) - started)) s, 32-bit road: $QV_ROAD, ${#retried[@]} passed on retry"
echo "test.sh: $passed passed, $failed failed"
exit "$rc"
