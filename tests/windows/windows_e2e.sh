#!/usr/bin/env bash
# tavelune for Windows as a Windows user meets it, under Wine on an X server of its own, in a
# Wine prefix of its own: bad input told as on Linux; the window's figure, pixel for pixel the
# Linux --png of its code, at 96 and 192 dpi; "new"; Save; the screensaver full screen, in
# the settings' preview and in its own settings; the installer and the uninstaller.
set -euo pipefail
exe=$1 setup=$2 saver_probe=$3 app=$4 screen_probe=$5 out=$6
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$out" && mkdir -p "$out" && cd "$out"
source "$here/../e2e/x_server.sh"
require_tools Xvfb openbox xdotool xclip xwd xdpyinfo /usr/lib/wine/wine64

export WINEPREFIX=$out/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wine=/usr/lib/wine/wine64
fail() { echo "FAIL: $*"; exit 1; }
windows_path() { echo "Z:${1//\//\\}"; }
scr=$out/tavelune.scr
cp "$exe" "$scr"
# A wine server that knows the display, kept between the test's programs (and a minute
# after the last, should the test be killed): one started without it would give every
# program a screen of 1024 x 768.
start_x_server 2000x1600
openbox >openbox.log 2>&1 &
pids+=($!)
mkdir -p "$WINEPREFIX"
/usr/lib/wine/wineserver -p60 </dev/null >/dev/null 2>&1
trap '/usr/lib/wine/wineserver -k 2>/dev/null || true; end_all' EXIT
"$wine" wineboot --init >wineboot.log 2>&1

# The program beside its Linux self: the same words and status for every bad input, the same
# PNG for a code. Windows' console ends lines with CR LF.
said() { local status=0; "$@" >stdout.txt 2>stderr.txt || status=$?; echo "$status $(tr -d '\r' <stderr.txt)"; }
code=3XS0KHSY9M17BF6T10
while IFS= read -r line; do
  eval "set -- $line"
  linux=$(said "$app" "$@") windows=$(said "$wine" "$exe" "$@")
  [ "$linux" = "$windows" ] || fail "tavelune $line: Linux said '$linux', Windows '$windows'"
  [ "${windows%% *}" = 2 ] || fail "tavelune $line: status ${windows%% *}"
  [ ! -e bad.png ] || fail "tavelune $line left bad.png"
done <<'EOF'
--no-such-option
--png bad.png --figure 3XS0KHSY9M17BF6T11
--png bad.png --scale 0.1
--png bad.png --size A3 --scale 2
--png bad.png --png again.png
--png bad.png stray
--png bad.jpg
--figure BADCODE
--png
EOF
for scale in 1 2; do
  "$app" --png "linux-$scale.png" --figure "$code" --scale "$scale" >/dev/null
  [ "$("$wine" "$exe" --png "windows-$scale.png" --figure "$code" --scale "$scale" | tr -d '\r')" = "$code" ] ||
    fail "--png printed no code"
  cmp "linux-$scale.png" "windows-$scale.png" || fail "--png --scale $scale: Windows wrote another file"
done
echo "bad input is told as on Linux, with status 2; --png writes Linux's bytes"


# Polls the screen until `screen_probe find` sees the image, for at most a minute.
on_screen() {
  for _ in $(seq 120); do
    xwd -root -silent >shot.xwd
    "$screen_probe" find shot.xwd "$1" >/dev/null 2>&1 && return 0
    sleep 0.5
  done
  "$screen_probe" png shot.xwd "$out/last-shot.png" 2 || true
  return 1
}
form_window() { timeout 60 xdotool search --sync --onlyvisible --name '^Form1$' | head -n 1; }
code_shown() {
  xdotool windowactivate --sync "$1" key ctrl+shift+c
  sleep 0.3
  xclip -o -selection clipboard 2>/dev/null || true
}
# Whether process $1 ends within $2 seconds, and with status 0.
ends_well() {
  for _ in $(seq $(($2 * 10))); do kill -0 "$1" 2>/dev/null || break; sleep 0.1; done
  ! kill -0 "$1" 2>/dev/null && wait "$1"
}
quit() {
  xdotool windowactivate --sync "$1" key ctrl+q
  ends_well "$2" 30 || fail "the window did not end well on Ctrl+Q"
}

for dpi in 96 192; do
  "$wine" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d $dpi /f >/dev/null
  scale=$((dpi / 96))
  "$app" --png "figure-$dpi.png" --figure "$code" --scale $scale >/dev/null
  "$wine" "$exe" --figure "$code" 2>>program.log &
  program=$!
  window=$(form_window)
  on_screen "figure-$dpi.png" || fail "at $dpi dpi the window does not show --png --scale $scale of $code"
  read -r x y < <("$screen_probe" find shot.xwd "figure-$dpi.png")
  echo "at $dpi dpi the window shows --png --scale $scale of $code at ($x, $y)"
  if [ $dpi = 96 ]; then
    # "new", where the design puts it beside the figure.
    xdotool mousemove $((x + 548)) $((y + 488)) click 1
    for _ in $(seq 60); do
      new=$(code_shown "$window")
      [ -n "$new" ] && [ "$new" != "$code" ] && break
      sleep 0.5
    done
    [ "$new" != "$code" ] || fail "\"new\" painted no other figure"
    "$app" --png new.png --figure "$new" >/dev/null
    on_screen new.png || fail "\"new\" shows another figure than --png of its code $new"
    echo "\"new\" painted $new, as --png paints it"
    xdotool windowactivate --sync "$window" key ctrl+s
    # Typed once the dialog is there and has the keyboard, whatever its first opening takes.
    dialog=$(timeout 60 xdotool search --sync --onlyvisible --name '^Save As$' | head -n 1)
    [ -n "$dialog" ] || fail "Ctrl+S opened no Save As dialog"
    xdotool windowactivate --sync "$dialog"
    sleep 0.5
    xdotool type --delay 20 "$(windows_path "$out/saved.png")"
    xdotool key Return
    for _ in $(seq 40); do [ -s saved.png ] && break; sleep 0.5; done
    cmp saved.png new.png || fail "Save wrote another file than --png of $new"
    grep -a -q "tavelune:figure.$new" saved.png || fail "the saved PNG does not carry its code"
    echo "Save As wrote $new's PNG, its code in it"
  fi
  quit "$window" "$program"
done

# The screensaver's settings, kept where the saver reads them.
"$wine" "$saver_probe" configure "$(windows_path "$scr")" 0.5 600 0 || fail "/c"
"$wine" reg query 'HKCU\Software\tavelune' >settings.txt
grep -q 'ScreensaverWatchSeconds.*REG_SZ.*0.5' settings.txt && grep -q 'ScreensaverPauseSeconds.*REG_SZ.*600' settings.txt ||
  fail "/c kept $(cat settings.txt)"
echo "/c keeps the seconds to paint and to rest"

# Full screen: the figure at the screen's shorter side, centred on black, until Esc.
"$app" --png saver.png --figure "$code" --scale 3.2 >/dev/null
"$wine" "$scr" /s --figure "$code" 2>>program.log &
saver=$!
for _ in $(seq 120); do
  xwd -root -silent >shot.xwd
  "$screen_probe" centred shot.xwd saver.png >/dev/null 2>&1 && break
  sleep 0.5
done
"$screen_probe" centred shot.xwd saver.png || fail "/s does not show --png --scale 3.2 centred on black"
xdotool key Escape
ends_well "$saver" 30 || fail "/s did not end well on Esc"
# A tremor of the mouse is no one there; a move is.
xdotool mousemove 1000 800
"$wine" "$scr" /s --figure "$code" 2>>program.log &
saver=$!
timeout 60 xdotool search --sync --onlyvisible --name '^tavelune$' >/dev/null
sleep 1
xdotool mousemove 1002 801
sleep 2
kill -0 "$saver" 2>/dev/null || fail "/s ended on a move of 2 pixels"
xdotool mousemove 1100 900
ends_well "$saver" 30 || fail "/s did not end well on a mouse move"
echo "/s shows the figure at the screen's side and ends on Esc, or a mouse move beyond a tremor"

"$wine" "$saver_probe" preview "$(windows_path "$scr")" || fail "/p"

"$wine" "$saver_probe" version "$(windows_path "$exe")" | tr -d '\r' >version.txt
[ "$(cat version.txt)" = "$(printf 'ProductName=tavelune\nInternalName=tavelune\nFileVersion=1.00\nProductVersion=1.00')" ] ||
  fail "the version resource says $(cat version.txt)"
echo "the version resource says tavelune 1.00"

# The installer, silently where a test puts it, and the uninstaller after it.
drive=$WINEPREFIX/drive_c
installed=("$drive/tavelune-test/tavelune.exe" "$drive/tavelune-test/uninstall.exe" "$drive/windows/system32/tavelune.scr"
           "$drive/ProgramData/Microsoft/Windows/Start Menu/Programs/tavelune.lnk")
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\tavelune'
"$wine" "$setup" /S '/D=C:\tavelune-test'
for file in "${installed[@]}"; do [ -f "$file" ] || fail "the installer did not put $file"; done
"$wine" reg query "$uninstall_key" /v DisplayVersion | grep -q '1\.00' || fail "no uninstaller in Apps & features"
[ "$("$wine" 'C:\tavelune-test\tavelune.exe' --version | head -n 1 | tr -d '\r')" = "tavelune 1.00" ] ||
  fail "the installed program is not 1.00"
echo "the installer put the program, the screensaver, the Start-menu entry and the uninstaller in place"
"$wine" 'C:\tavelune-test\uninstall.exe' /S
for _ in $(seq 120); do [ ! -e "$drive/tavelune-test" ] && break; sleep 0.5; done
for file in "${installed[@]}"; do [ ! -e "$file" ] || fail "the uninstaller left $file"; done
[ ! -e "$drive/tavelune-test" ] || fail "the uninstaller left its folder"
! "$wine" reg query "$uninstall_key" >/dev/null 2>&1 || fail "the uninstaller left its entry in Apps & features"
echo "the uninstaller removed every file it put there, and its entry"
