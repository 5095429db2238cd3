#!/usr/bin/env bash
# Makes the Wine prefix ($WINEPREFIX) that the Windows tests run in, once: a fresh Windows whose
# user keeps AppData in a profile folder named with non-ASCII letters and an apostrophe, as the
# C:\Users\Zoë Ångström or C:\Users\O'Neill of a real user may be.
set -euo pipefail
profile="Zoë Ångström O'Neill"
marker="$WINEPREFIX/.vestrolande-prefix-1"
[ -f "$marker" ] && exit 0

wineboot --init
appdata="$WINEPREFIX/drive_c/users/$profile/AppData"
mkdir -p "$appdata/Roaming/Microsoft/Windows/Start Menu/Programs" "$appdata/Local"
folders='HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\User Shell Folders'
wine reg add "$folders" /v AppData /t REG_EXPAND_SZ /d "C:\\users\\$profile\\AppData\\Roaming" /f >/dev/null
wine reg add "$folders" /v 'Local AppData' /t REG_EXPAND_SZ /d "C:\\users\\$profile\\AppData\\Local" /f >/dev/null
# The next Wine session takes %APPDATA% and %LocalAppData% from these folders.
wineserver --wait
touch "$marker"
