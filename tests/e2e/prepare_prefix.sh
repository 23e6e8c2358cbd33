#!/bin/sh
# A Wine prefix of the window tests' own, copied from the ready prefix: a
# wineserver that other tests started without a display would keep every
# window program of a shared prefix failing.
#   prepare_prefix.sh SOURCE_PREFIX TARGET_PREFIX
set -eu
source=$1
target=$2
if [ ! -f "$source/system.reg" ]; then
  echo "no Wine prefix at $source (run tools/setup)" >&2
  exit 1
fi
if [ -z "${DISPLAY:-}" ]; then
  echo "the window tests need a display: run them inside xvfb-run" >&2
  exit 1
fi
export WINEARCH=win32 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
if [ -d "$target" ]; then
  WINEPREFIX=$target wineserver -k 2>/dev/null || true
  WINEPREFIX=$target wineserver -w 2>/dev/null || true
  rm -rf "$target"
fi
cp -a "$source" "$target"
# Wine's own fonts (Marlett draws the caption buttons) reach a prefix only
# when wineboot finds them; a prefix made before fonts-wine was installed
# lacks them.
if [ -d /usr/share/wine/fonts ]; then
  cp -n /usr/share/wine/fonts/* "$target/drive_c/windows/Fonts/" 2>/dev/null || true
fi
# The copied prefix still names the source's wineserver socket nowhere; the
# first window program starts a fresh one on this display. Wine draws its
# own frames (no window manager), and a crash prints instead of waiting.
export WINEPREFIX=$target
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1
wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1
# Windows maps "MS Shell Dlg" to its MS Sans Serif face; Wine's default,
# Tahoma, is wider and would make the templates' labels wrap.
wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes' /v 'MS Shell Dlg' \
  /t REG_SZ /d 'MS Sans Serif' /f >/dev/null 2>&1
