#!/bin/bash
# Installs what is missing, builds, and starts the shipped quorvin.exe (i686; QV_RUN_ARCH=x86_64 for
# the other build) under Wine in the Wine desktop. Without a DISPLAY it runs on a private Xvfb and
# saves a screenshot once the window is up. The script returns when the program ends; Ctrl+C stops it.
set -euo pipefail
scripts=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

"$scripts/setup.sh"
"$scripts/build.sh"

source "$scripts/wine-env.sh"
qv_env
qv_trap_stop
headless=
if [[ -z ${DISPLAY:-} ]]; then
  qv_start_xvfb
  headless=1
fi
qv_start_wine

arch=${QV_RUN_ARCH:-i686}
[[ $arch == i686 || $arch == x86_64 ]] || { echo "run.sh: QV_RUN_ARCH is i686 or x86_64" >&2; exit 2; }
exe=$QV_BUILD_DIR/$arch/quorvin.exe
inspect=$QV_BUILD_DIR/x86_64/tests/bin/qvinspect.exe
"$WINE" "$exe" &
program=$!

if "$WINE" "$inspect" --wait 30000 find >/dev/null 2>&1; then
  echo "run.sh: Quorvin ($arch) is running on $DISPLAY (Ctrl+C stops it)"
  if [[ -n $headless ]]; then
    sleep 0.5  # let the first readout tick paint
    import -window root "$QV_BUILD_DIR/screenshot.png"
    echo "run.sh: screenshot saved to $QV_BUILD_DIR/screenshot.png"
  fi
else
  echo "run.sh: the window did not appear" >&2
fi

rc=0
wait "$program" || rc=$?
echo "run.sh: quorvin.exe ended with exit code $rc"
exit "$rc"
