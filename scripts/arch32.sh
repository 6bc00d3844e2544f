# shellcheck shell=bash
# Sourced: how this machine runs 32-bit Wine programs.
#
#   qv_kernel_runs_32bit   true when the kernel starts an i386 ELF (IA32 emulation)
#   qv_needs_emulator      true when 32-bit code must go through qemu-i386-static
#                          (the kernel refuses it, or QV_FORCE_EMULATOR=1)

qv_kernel_runs_32bit() {
  # A minimal i386 ELF that calls exit(0) through int 0x80; no 32-bit library needed.
  local probe
  probe=$(mktemp)
  printf '\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x01\x02\x00\x03\x00\x01\x00\x00\x00\x54\x80\x04\x08\x34\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x34\x00\x20\x00\x01\x00\x00\x00\x00\x00\x00\x00\x01\x00\x00\x00\x00\x00\x00\x00\x00\x80\x04\x08\x00\x80\x04\x08\x5b\x00\x00\x00\x5b\x00\x00\x00\x05\x00\x00\x00\x00\x10\x00\x00\x31\xdb\x31\xc0\x40\xcd\x80' >"$probe"
  chmod +x "$probe"
  local ok=1
  "$probe" 2>/dev/null && ok=0
  rm -f "$probe"
  return $ok
}

qv_needs_emulator() {
  [[ ${QV_FORCE_EMULATOR:-0} == 1 ]] && return 0
  ! qv_kernel_runs_32bit
}
