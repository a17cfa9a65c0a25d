#!/usr/bin/env bash
# Makes the Wine prefix the Windows checks run in (WINEPREFIX, made if missing): Windows' own
# start-up done, reporting Windows 10 (the oldest the program runs on and the setup accepts;
# a new prefix of Debian's Wine says Windows 7), Greek regional settings from
# LC_ALL=el_GR.UTF-8 (a decimal comma), and a Greek-capable face of Tahoma's widths
# (Liberation Sans) standing in for Tahoma: Wine's own Tahoma has no Greek letters, where the
# user's Windows has. Meant to be sourced: it exports WINEPREFIX, WINEDEBUG,
# WINEDLLOVERRIDES and LC_ALL for the caller.
# Usage: . scripts/wine-prefix.sh PREFIX
export WINEPREFIX=$1 WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml= LC_ALL=el_GR.UTF-8
mkdir -p "$WINEPREFIX"
wine wineboot --init >/dev/null 2>&1 </dev/null
wine winecfg -v win10 >/dev/null 2>&1 </dev/null
cp /usr/share/fonts/truetype/liberation2/LiberationSans-*.ttf "$WINEPREFIX/drive_c/windows/Fonts/"
wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v Tahoma /t REG_SZ \
    /d 'Liberation Sans' /f >/dev/null 2>&1
wineserver -w
