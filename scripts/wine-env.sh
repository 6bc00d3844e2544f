# shellcheck shell=bash
# Sourced by the other scripts: the Wine environment of one build folder. Sourcing defines functions
# and acts on nothing; qv_env sets the environment up.
#
#   qv_env [lane]     sets the variables below for a lane (default QV_LANE, else 1) and makes the
#                     build folder
#   QV_BUILD_DIR      build folder (default <repo>/build)
#   QV_RUN_DIR        where the Wine prefixes, X logs and test results of a run go (default
#                     QV_BUILD_DIR); a run under another Wine on the same trees has its own
#   QV_LANE           test lane (default 1); each lane has its own prefix, wineserver and X server
#   QV_DESK           set here: what the lane's Wine programs run on (lanes 5 and 7: monitors, else
#                     wine)
#                       wine      one 800x600 Wine desktop placed at the X origin
#                       monitors  no Wine desktop: the monitors of QV_MONITOR_LAYOUT, one X output
#                                 each of Xorg's dummy driver, on a screen that holds them all
#   QV_FORCE_EMULATOR=1   runs 32-bit programs through qemu-i386-static even where the kernel can
#   qv_start_xvfb     starts a private X server (Xvfb; Xorg on the monitors desk) on a free display
#                     and exports DISPLAY
#   qv_use_32bit_road finds out how this machine runs 32-bit Wine programs, says so in one line and,
#                     on the emulator road, registers qemu-i386-static for i386 executables
#   qv_create_prefix  creates the lane's prefix (with its 32-bit half) and applies the settings
#   qv_start_wine     creates the prefix once, starts wineserver and, given a keeper program
#                     (tests/tools/qvdesktop.exe), the Wine desktop (or on the monitors desk Wine's
#                     hidden one) that stays for the whole run
#   qv_stop           stops what qv_start_* started (qv_trap_stop installs it as the exit trap)
#
# Windows screen coordinates plus QV_DESKTOP_X/Y are X root coordinates: in the Wine desktop the
# offset is where the desktop window stands (0, 0); on the monitors desk it is the X origin of the
# primary monitor, which Wine puts at (0, 0).

QV_SCRIPTS=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$QV_SCRIPTS/arch32.sh"

# The Wine environment of one lane: its build folder, prefix, desk, locale and Wine's programs.
# Sourcing this file only defines functions; nothing happens until this one is called.
qv_env() {  # [lane]
  QV_REPO=$(cd "$QV_SCRIPTS/.." && pwd)
  : "${QV_BUILD_DIR:=$QV_REPO/build}"
  mkdir -p "$QV_BUILD_DIR"
  QV_BUILD_DIR=$(cd "$QV_BUILD_DIR" && pwd)
  : "${QV_RUN_DIR:=$QV_BUILD_DIR}"
  mkdir -p "$QV_RUN_DIR"
  QV_RUN_DIR=$(cd "$QV_RUN_DIR" && pwd)
  export QV_REPO QV_BUILD_DIR QV_RUN_DIR

  QV_LANE=${1:-${QV_LANE:-1}}
  export QV_LANE
  if [[ $QV_LANE == 1 ]]; then
    export WINEPREFIX=$QV_RUN_DIR/wineprefix
  else
    export WINEPREFIX=$QV_RUN_DIR/wineprefix-lane$QV_LANE
  fi
  # Set from the lane alone, so that calling this again for another lane changes it too.
  QV_DESK=wine
  [[ $QV_LANE == 5 || $QV_LANE == 7 ]] && QV_DESK=monitors
  export QV_DESK
  export WINEDEBUG=-all
  # Wine takes anti-aliasing per face from fontconfig and lets that win over FontSmoothing=0 in the
  # registry; this configuration turns it off so that texts keep their pure colours.
  export FONTCONFIG_FILE=$QV_REPO/scripts/wine-fonts.conf
  export WINEDLLOVERRIDES="mscoree,mshtml="
  # The ANSI code page follows the locale: 936 for the program's texts.
  local v
  for v in $(compgen -v LC_); do unset "$v"; done
  export LANG=zh_CN.UTF-8

  WINE=$(dpkg -L wine64 2>/dev/null | grep -m1 '/wine64$' || true)
  [[ -x $WINE ]] || WINE=/usr/lib/wine/wine64
  QV_WINESERVER=$(dirname "$WINE")/wineserver
  export WINE QV_WINESERVER
  export QV_DESKTOP_SIZE=800x600
  if [[ $QV_DESK == monitors ]]; then
    QV_SCREEN_SIZE=$(qv_layout_size)
  fi
  export QV_SCREEN_SIZE=${QV_SCREEN_SIZE:-1024x768}
}


# The monitors desk, in X root coordinates (name widthxheight+x+y), one X output each, in output
# order (DUMMY0, DUMMY1, ...); QV_PRIMARY_MONITOR is the row of the primary output, which Wine puts at
# Windows (0, 0). The layout starts at the X origin: Wine maps X (0, 0) to the top-left corner of the
# virtual screen.
QV_MONITOR_LAYOUT=(
  "LEFT 768x1024+0+0"     # portrait, left of the primary and reaching above it
  "MAIN 1024x768+768+600" # the primary: Windows (0, 0) is X (768, 600)
  "TOP 800x600+868+0"     # above the primary
)
QV_PRIMARY_MONITOR=1

# One row of the layout as "name width height x y".
qv_monitor_fields() { sed -E 's/^([^ ]+) ([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$/\1 \2 \3 \4 \5/' <<<"$1"; }

qv_layout_size() {  # the X screen that holds every monitor
  local row name w h x y right=0 bottom=0
  for row in "${QV_MONITOR_LAYOUT[@]}"; do
    read -r name w h x y < <(qv_monitor_fields "$row")
    ((x + w > right)) && right=$((x + w))
    ((y + h > bottom)) && bottom=$((y + h))
  done
  echo "${right}x$bottom"
}

QV_XVFB_PID=
QV_WINE_STARTED=

# "Wine 8.0~repack-4": the Wine the tests ran under. (Asking the loader would not do: on the emulator
# road, WINELOADERNOEXEC=1 makes it take --version for a program to start.)
qv_wine_version() { echo "Wine $(dpkg-query -W -f '${Version}' wine64 2>/dev/null || echo '(version unknown)')"; }

qv_log() { echo "wine-env: $*" >&2; }

# Starts the lane's X server and exports DISPLAY: Xvfb, or on the monitors desk Xorg with its dummy
# driver, which has the outputs that Xvfb lacks.
qv_start_xvfb() {
  local fdfile display log=$QV_RUN_DIR/xvfb-lane$QV_LANE.log
  fdfile=$(mktemp)
  if [[ $QV_DESK == monitors ]]; then
    local config=$QV_RUN_DIR/xorg-lane$QV_LANE.conf
    log=$QV_RUN_DIR/xorg-lane$QV_LANE.log
    qv_xorg_config >"$config"
    # A seat other than seat0 takes no virtual terminal. No input devices: xdotool's go through XTEST.
    Xorg -displayfd 3 -config "$config" -seat seat-qv -logfile "$log" -nolisten tcp -noreset \
      3>"$fdfile" </dev/null >/dev/null 2>&1 &
  else
    Xvfb -displayfd 3 -screen 0 "${QV_SCREEN_SIZE}x24" -nolisten tcp -noreset \
      3>"$fdfile" </dev/null >"$log" 2>&1 &
  fi
  QV_XVFB_PID=$!
  for _ in $(seq 100); do
    display=$(head -n1 "$fdfile")
    [[ $display =~ ^[0-9]+$ ]] && break
    kill -0 "$QV_XVFB_PID" 2>/dev/null || break
    sleep 0.05
  done
  rm -f "$fdfile"
  if ! [[ $display =~ ^[0-9]+$ ]]; then
    qv_log "the X server did not start (see $log)"
    return 1
  fi
  export DISPLAY=:$display
  qv_log "X server on $DISPLAY (${QV_SCREEN_SIZE})"
  [[ $QV_DESK == monitors ]] && qv_set_monitors
  return 0
}

# A 60 Hz mode line of a monitor's size; the dummy driver shows any mode it is given.
qv_modeline() {  # width height
  local w=$1 h=$2 htotal=$(($1 + 320)) vtotal=$(($2 + 38)) khz
  khz=$((htotal * vtotal * 60 / 1000))
  printf '  Modeline "%dx%d" %d.%03d %d %d %d %d %d %d %d %d -hsync +vsync\n' "$w" "$h" $((khz / 1000)) \
    $((khz % 1000)) "$w" $((w + 24)) $((w + 160)) "$htotal" "$h" $((h + 3)) $((h + 9)) "$vtotal"
}

# Xorg's configuration of the monitors desk: the dummy driver, whose outputs DUMMY0.. take the modes
# of the layout, on a screen that holds them all.
qv_xorg_config() {
  local row name w h x y modes=() screen=${QV_SCREEN_SIZE/x/ }
  for row in "${QV_MONITOR_LAYOUT[@]}"; do
    read -r name w h x y < <(qv_monitor_fields "$row")
    [[ " ${modes[*]} " == *" ${w}x$h "* ]] || modes+=("${w}x$h")
  done
  read -r w h <<<"$screen"
  cat <<CONF
Section "ServerFlags"
  Option "AutoAddDevices" "false"
  Option "AutoEnableDevices" "false"
  Option "DontVTSwitch" "true"
EndSection
Section "Device"
  Identifier "card"
  Driver "dummy"
  VideoRam $((w * h * 4 / 1024 * 2))
EndSection
Section "Monitor"
  Identifier "monitor"
  HorizSync 5.0-1000.0
  VertRefresh 5.0-200.0
$(for mode in "${modes[@]}"; do qv_modeline ${mode/x/ }; done)
EndSection
Section "Screen"
  Identifier "screen"
  Device "card"
  Monitor "monitor"
  DefaultDepth 24
  SubSection "Display"
    Depth 24
    Modes $(printf '"%s" ' "${modes[@]}")
    Virtual $w $h
  EndSubSection
EndSection
CONF
}

# One output per monitor of the layout, placed and sized as it says, the primary marked as such (a
# program sees what it would on a machine with that many screens). Each output's RandR monitor takes
# the layout's name, so that the X side reads as the table.
qv_set_monitors() {
  local i row name w h x y args=(--fb "$QV_SCREEN_SIZE")
  for i in "${!QV_MONITOR_LAYOUT[@]}"; do
    read -r name w h x y < <(qv_monitor_fields "${QV_MONITOR_LAYOUT[i]}")
    xrandr --output "DUMMY$i" --set WIDTH_MM $((w * 254 / 960)) --set HEIGHT_MM $((h * 254 / 960)) 2>/dev/null || true
    xrandr --addmode "DUMMY$i" "${w}x$h" ||
      { qv_log "xrandr --addmode DUMMY$i ${w}x$h failed"; return 1; }
    args+=(--output "DUMMY$i" --mode "${w}x$h" --pos "${x}x$y")
    ((i == QV_PRIMARY_MONITOR)) && args+=(--primary)
  done
  xrandr "${args[@]}" || { qv_log "xrandr ${args[*]} failed"; return 1; }
  for i in "${!QV_MONITOR_LAYOUT[@]}"; do
    read -r name w h x y < <(qv_monitor_fields "${QV_MONITOR_LAYOUT[i]}")
    xrandr --setmonitor "$name" auto "DUMMY$i" >/dev/null || { qv_log "xrandr --setmonitor $name failed"; return 1; }
  done
  local count
  count=$(xrandr --listmonitors | sed -n 's/^Monitors: //p')
  if [[ $count != "${#QV_MONITOR_LAYOUT[@]}" ]]; then
    qv_log "the X server reports $count monitors, not ${#QV_MONITOR_LAYOUT[@]}"
    return 1
  fi
  read -r name w h x y < <(qv_monitor_fields "${QV_MONITOR_LAYOUT[QV_PRIMARY_MONITOR]}")
  export QV_DESKTOP_X=$x QV_DESKTOP_Y=$y
  qv_log "monitors: ${QV_MONITOR_LAYOUT[*]}; the primary, $name, at X $x,$y"
}

# Wine programs inherit the caller's descriptors; background services must hold none of them.
qv_detached() { "$@" </dev/null >/dev/null 2>&1; }

# The settings of the desk. Without a Wine desktop Wine's X11 driver takes the monitors from the X
# server's outputs (XRandR 1.4) and the primary from its primary output. Decorated=N: with no window
# manager to draw the frames, Wine draws them itself, as it does in its desktop (the caption can then
# be dragged). UseXRandR and PrimaryMonitor, which older prefixes of this desk set, are removed.
qv_desk_settings() {
  if [[ $QV_DESK == monitors ]]; then
    cat <<REG
[HKEY_CURRENT_USER\Software\Wine\Explorer]
"Desktop"=-

[HKEY_CURRENT_USER\Software\Wine\X11 Driver]
"UseXRandR"=-
"PrimaryMonitor"=-
"Decorated"="N"
REG
  else
    cat <<'REG'
[HKEY_CURRENT_USER\Software\Wine\Explorer]
"Desktop"="Default"

[HKEY_CURRENT_USER\Software\Wine\Explorer\Desktops]
"Default"="800x600"

[HKEY_CURRENT_USER\Software\Wine\X11 Driver]
"UseXRandR"=-
"PrimaryMonitor"=-
"Decorated"=-
REG
  fi
}

qv_registry_file() {
  # regedit reads UTF-16 with a byte order mark and CR LF lines; the face names are Chinese.
  # 宋体 is drawn by Noto Serif CJK SC: the other Song-style faces of Debian lose strokes at 13-16 px
  # or are wider than 宋体 (the greeting then wraps). A substitute is not followed twice, so the
  # system's "MS Shell Dlg" -> "SimSun" (buttons and combo boxes) needs SimSun as a replacement family.
  {
    printf '\xff\xfe'
    {
      printf 'Windows Registry Editor Version 5.00\n\n'
      qv_desk_settings
      cat <<'REG'

[HKEY_CURRENT_USER\Software\Wine\WineDbg]
"ShowCrashDialog"=dword:00000000

[HKEY_LOCAL_MACHINE\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes]
"宋体"="Noto Serif CJK SC"
"SimSun"="Noto Serif CJK SC"

[HKEY_CURRENT_USER\Software\Wine\Fonts\Replacements]
"宋体"="Noto Serif CJK SC"
"SimSun"="Noto Serif CJK SC"
"NSimSun"="Noto Serif CJK SC"

[HKEY_CURRENT_USER\Control Panel\Desktop]
"FontSmoothing"="0"
"LogPixels"=dword:00000060

[HKEY_CURRENT_USER\Software\Microsoft\Notepad]
"iWindowPosX"=dword:00000014
"iWindowPosY"=dword:000001a4
"iWindowPosDX"=dword:00000190
"iWindowPosDY"=dword:000000a0
REG
    } | sed 's/$/\r/' | iconv -f UTF-8 -t UTF-16LE
  } >"$1"
}

# A prefix made before 32-bit Wine was installed has an empty syswow64 folder.
qv_has_32bit_half() { [[ -f $1/drive_c/windows/syswow64/kernel32.dll ]]; }

# Display scaling at 100 % (LogPixels 96), as the settings write it. Tests change it for their own
# programs and put it back; a run killed in between leaves its value in the prefix.
qv_standard_scaling() {
  awk '/^\[/ { here = ($0 ~ /^\[Control Panel\\\\Desktop\]/) }
       here && /^"LogPixels"=/ { print; exit }' "$1/user.reg" 2>/dev/null | grep -qx '"LogPixels"=dword:00000060'
}

qv_create_prefix() {
  local settings=$QV_RUN_DIR/wine-settings-lane$QV_LANE.reg stamp=$WINEPREFIX/.qv-settings
  qv_registry_file "$settings"
  # A prefix made before 32-bit Wine was installed has no 32-bit half; settings changed since it
  # was made are applied again.
  if qv_has_32bit_half "$WINEPREFIX" && cmp -s "$settings" "$stamp" && qv_standard_scaling "$WINEPREFIX"; then
    return 0
  fi
  if ! qv_has_32bit_half "$WINEPREFIX"; then
    rm -rf "$WINEPREFIX"
    local first=$QV_RUN_DIR/wineprefix
    if [[ $WINEPREFIX != "$first" ]] && qv_has_32bit_half "$first" && [[ -f $first/.qv-settings ]]; then
      # The copy brings lane 1's settings stamp: a lane with other settings applies its own below.
      qv_log "copying the Wine prefix of lane 1 to $WINEPREFIX"
      cp -a "$first" "$WINEPREFIX"
      cmp -s "$settings" "$stamp" && qv_standard_scaling "$WINEPREFIX" && return 0
    else
      qv_log "creating the Wine prefix $WINEPREFIX"
      qv_detached "$WINE" wineboot -i
    fi
  fi
  qv_detached "$WINE" regedit /S "$(winepath_of "$settings")"
  # Wine draws the caption buttons with Marlett. It looks for its own fonts under its data folder,
  # which it cannot find from Debian's "/usr/lib/wine/../../share/wine", and then only in C:\windows\Fonts.
  cp -f /usr/share/wine/fonts/marlett.ttf "$WINEPREFIX/drive_c/windows/Fonts/"
  # Stopping the server writes the registry to disk.
  qv_detached "$QV_WINESERVER" -k || true
  cp "$settings" "$stamp"
}

winepath_of() { echo "Z:${1//\//\\}"; }

qv_start_wine() {  # [desktop keeper.exe]
  [[ -n ${DISPLAY:-} ]] || { qv_log "no DISPLAY"; return 1; }
  # A server left over from an earlier run would keep that run's display.
  qv_detached "$QV_WINESERVER" -k || true
  QV_WINE_STARTED=1
  [[ -n ${QV_ROAD:-} ]] || qv_use_32bit_road
  qv_create_prefix
  local tries=0
  until qv_detached "$QV_WINESERVER" -p; do  # the server just stopped may still be on its way out
    ((++tries < 50)) || { qv_log "wineserver did not start"; return 1; }
    sleep 0.1
  done
  if [[ -n ${1:-} ]]; then
    # The desktop starts with the keeper, detached, so it never holds a caller's pipe later.
    qv_detached "$WINE" "$1" &
    [[ $QV_DESK == wine ]] && qv_find_desktop
  fi
  return 0
}

# The Wine desktop's X window: the visible window of Wine's explorer.exe, which runs the desktop, of
# the size asked for. Not its title, which Wine words differently from one version and language to
# the next ("Default - Wine desktop" under Wine 8, "Wine 桌面" under Wine 10 in zh_CN).
qv_desktop_window() {
  local wid geometry
  for wid in $(xdotool search --onlyvisible --classname '^explorer\.exe$' 2>/dev/null); do
    geometry=$(xdotool getwindowgeometry "$wid" 2>/dev/null | sed -n 's/^ *Geometry: //p')
    [[ $geometry == "$QV_DESKTOP_SIZE" ]] && { echo "$wid"; return 0; }
  done
  return 1
}

# Where the Wine desktop stands on the X screen.
qv_find_desktop() {
  local wid geo
  for _ in $(seq 200); do
    wid=$(qv_desktop_window) && break
    sleep 0.05
  done
  if [[ -z $wid ]]; then
    qv_log "the Wine desktop window ($QV_DESKTOP_SIZE, of explorer.exe) did not appear"
    return 1
  fi
  geo=$(xwininfo -id "$wid" | awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF} END{print x, y}')
  read -r QV_DESKTOP_X QV_DESKTOP_Y <<<"$geo"
  export QV_DESKTOP_WINDOW=$wid QV_DESKTOP_X QV_DESKTOP_Y
  qv_log "Wine desktop $QV_DESKTOP_SIZE at X $QV_DESKTOP_X,$QV_DESKTOP_Y"
}

# The i386 ELF header as qemu's own registration matches it.
QV_I386_MAGIC='\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00'
QV_I386_MASK='\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff'
QV_BINFMT=

qv_use_32bit_road() {
  if ! qv_needs_emulator; then
    export QV_ROAD=native
    qv_log "32-bit programs: native (the kernel runs i386 code; wine32 beside wine64)"
    return 0
  fi
  export QV_ROAD=emulator
  # Without the reservation qemu maps the guest address space piecemeal and start-up takes minutes.
  export WINELOADERNOEXEC=1 QEMU_RESERVED_VA=0x7fff0000
  local why="the kernel refuses i386 code"
  [[ ${QV_FORCE_EMULATOR:-0} == 1 ]] && why="QV_FORCE_EMULATOR=1"
  local misc=/proc/sys/fs/binfmt_misc
  [[ -f $misc/register ]] || mount -t binfmt_misc binfmt_misc "$misc"
  # Wine starts a 32-bit program by executing its 32-bit loader: the kernel hands that to qemu.
  # A name of our own per run: parallel runs each remove only their own entry. A run inside another
  # process namespace (scripts/debian13.sh) is given its name, since its process ids repeat.
  QV_BINFMT=${QV_BINFMT_NAME:-qv-i386-$$}
  [[ -e $misc/$QV_BINFMT ]] && echo -1 >"$misc/$QV_BINFMT"
  echo ":$QV_BINFMT:M::$QV_I386_MAGIC:$QV_I386_MASK:$(command -v qemu-i386-static):F" >"$misc/register"
  QV_BINFMT_OWNER=$BASHPID
  qv_log "32-bit programs: emulated with qemu-i386-static ($why)"
}

qv_drop_binfmt() {
  if [[ -n $QV_BINFMT && ${QV_BINFMT_OWNER:-} == "$BASHPID" && -e /proc/sys/fs/binfmt_misc/$QV_BINFMT ]]; then
    echo -1 >"/proc/sys/fs/binfmt_misc/$QV_BINFMT" || true
  fi
  QV_BINFMT=
}

qv_stop() {
  qv_drop_binfmt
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
