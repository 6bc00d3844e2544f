# shellcheck shell=bash
# Sourced by the other scripts: the Wine environment of one build folder.
#
#   QV_BUILD_DIR      build folder (default <repo>/build); the Wine prefix lives in it
#   qv_start_xvfb     starts a private Xvfb on a free display and exports DISPLAY
#   qv_start_wine     creates the prefix once, starts wineserver and, given a keeper program
#                     (tests/tools/qvdesktop.exe), the Wine desktop that stays for the whole run
#   qv_stop           stops what qv_start_* started (qv_trap_stop installs it as the exit trap)
#
# Every Wine program runs inside one 800x600 Wine desktop placed at the X origin, so
# Windows screen coordinates equal X root coordinates (QV_DESKTOP_X/Y hold the offset).

QV_REPO=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
: "${QV_BUILD_DIR:=$QV_REPO/build}"
mkdir -p "$QV_BUILD_DIR"
QV_BUILD_DIR=$(cd "$QV_BUILD_DIR" && pwd)
export QV_REPO QV_BUILD_DIR

export WINEPREFIX=$QV_BUILD_DIR/wineprefix
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
# The ANSI code page follows the locale: 936 for the program's texts.
for v in $(compgen -v LC_); do unset "$v"; done
export LANG=zh_CN.UTF-8

WINE=$(dpkg -L wine64 2>/dev/null | grep -m1 '/wine64$' || true)
[[ -x $WINE ]] || WINE=/usr/lib/wine/wine64
QV_WINESERVER=$(dirname "$WINE")/wineserver
export WINE QV_WINESERVER

export QV_DESKTOP_SIZE=800x600
export QV_SCREEN_SIZE=${QV_SCREEN_SIZE:-1024x768}
QV_XVFB_PID=
QV_WINE_STARTED=

qv_log() { echo "wine-env: $*" >&2; }

qv_start_xvfb() {
  local fdfile display
  fdfile=$(mktemp)
  Xvfb -displayfd 3 -screen 0 "${QV_SCREEN_SIZE}x24" -nolisten tcp -noreset \
    3>"$fdfile" </dev/null >"$QV_BUILD_DIR/xvfb.log" 2>&1 &
  QV_XVFB_PID=$!
  for _ in $(seq 100); do
    display=$(head -n1 "$fdfile")
    [[ $display =~ ^[0-9]+$ ]] && break
    kill -0 "$QV_XVFB_PID" 2>/dev/null || break
    sleep 0.05
  done
  rm -f "$fdfile"
  if ! [[ $display =~ ^[0-9]+$ ]]; then
    qv_log "Xvfb did not start (see $QV_BUILD_DIR/xvfb.log)"
    return 1
  fi
  export DISPLAY=:$display
  qv_log "Xvfb on $DISPLAY (${QV_SCREEN_SIZE})"
}

# Wine programs inherit the caller's descriptors; background services must hold none of them.
qv_detached() { "$@" </dev/null >/dev/null 2>&1; }

qv_registry_file() {
  # regedit reads UTF-16 with a byte order mark and CR LF lines; the face names are Chinese.
  {
    printf '\xff\xfe'
    sed 's/$/\r/' <<'REG' | iconv -f UTF-8 -t UTF-16LE
Windows Registry Editor Version 5.00

[HKEY_CURRENT_USER\Software\Wine\Explorer]
"Desktop"="Default"

[HKEY_CURRENT_USER\Software\Wine\Explorer\Desktops]
"Default"="800x600"

[HKEY_CURRENT_USER\Software\Wine\WineDbg]
"ShowCrashDialog"=dword:00000000

[HKEY_LOCAL_MACHINE\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes]
"宋体"="WenQuanYi Zen Hei"
"SimSun"="WenQuanYi Zen Hei"
REG
  } >"$1"
}

qv_create_prefix() {
  # A crash must end the process at once, not wait behind a crash dialog.
  grep -q 'ShowCrashDialog' "$WINEPREFIX/user.reg" 2>/dev/null && return 0
  if [[ ! -f $WINEPREFIX/system.reg ]]; then
    qv_log "creating the Wine prefix $WINEPREFIX"
    rm -rf "$WINEPREFIX"
    qv_detached "$WINE" wineboot -i
  fi
  qv_registry_file "$QV_BUILD_DIR/wine-settings.reg"
  qv_detached "$WINE" regedit /S "$(winepath_of "$QV_BUILD_DIR/wine-settings.reg")"
  # Stopping the server writes the registry to disk.
  qv_detached "$QV_WINESERVER" -k || true
}

winepath_of() { echo "Z:${1//\//\\}"; }

qv_start_wine() {  # [desktop keeper.exe]
  [[ -n ${DISPLAY:-} ]] || { qv_log "no DISPLAY"; return 1; }
  # A server left over from an earlier run would keep that run's display.
  qv_detached "$QV_WINESERVER" -k || true
  QV_WINE_STARTED=1
  qv_create_prefix
  local tries=0
  until qv_detached "$QV_WINESERVER" -p; do  # the server just stopped may still be on its way out
    ((++tries < 50)) || { qv_log "wineserver did not start"; return 1; }
    sleep 0.1
  done
  if [[ -n ${1:-} ]]; then
    # The desktop starts with the keeper, detached, so it never holds a caller's pipe later.
    qv_detached "$WINE" "$1" &
    qv_find_desktop
  fi
}

# Where the Wine desktop stands on the X screen.
qv_find_desktop() {
  local wid geo
  for _ in $(seq 200); do
    wid=$(xdotool search --onlyvisible --name '^Default - Wine desktop$' 2>/dev/null | head -n1 || true)
    [[ -n $wid ]] && break
    sleep 0.05
  done
  if [[ -z $wid ]]; then
    qv_log "the Wine desktop window did not appear"
    return 1
  fi
  geo=$(xwininfo -id "$wid" | awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF} END{print x, y}')
  read -r QV_DESKTOP_X QV_DESKTOP_Y <<<"$geo"
  export QV_DESKTOP_WINDOW=$wid QV_DESKTOP_X QV_DESKTOP_Y
  qv_log "Wine desktop $QV_DESKTOP_SIZE at X $QV_DESKTOP_X,$QV_DESKTOP_Y"
}

qv_stop() {
  if [[ -n $QV_WINE_STARTED ]]; then
    qv_detached "$QV_WINESERVER" -k || true
    QV_WINE_STARTED=
  fi
  if [[ -n $QV_XVFB_PID ]]; then
    kill "$QV_XVFB_PID" 2>/dev/null || true
    wait "$QV_XVFB_PID" 2>/dev/null || true
    QV_XVFB_PID=
  fi
}

qv_trap_stop() {
  trap qv_stop EXIT
  trap 'exit 130' INT
  trap 'exit 143' TERM
}
