#!/usr/bin/env bash
# tavelune --video: every format as ffprobe reads it, the lossless ones frame for frame equal
# to --png --steps, the lossy MP4 close to --png; streams into pipes; and every bad request or
# failed write leaves nothing behind, in one line and a failure status.
set -euo pipefail
app=$1 out=$2
rm -rf "$out" && mkdir -p "$out" && cd "$out"
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
command -v ffprobe >/dev/null || { echo "SKIP: ffprobe is missing (apt-get install ffmpeg)"; exit 77; }

fail() { echo "FAIL: $*"; exit 1; }
ffmpeg() { command ffmpeg -nostdin "$@"; }  # the tables below are read on standard input
code=3XS0KHSY9M17BF6T10
# 250 × 250, unfolding over 1 s at 10 frames a second and held for 0.5 s: 15 frames, 1.5 s.
small=(--figure "$code" --scale 0.5 --watch 1 --hold 0.5 --fps 10)
probe() { ffprobe -v error -count_frames -select_streams v:0 -of default=nw=1 "$@"; }
frame() { ffmpeg -v error -i "$1" -vf "select=eq(n\\,$2)" -fps_mode passthrough -frames:v 1 -f rawvideo -pix_fmt rgb24 -; }
pixels() { ffmpeg -v error -i "$1" -f rawvideo -pix_fmt rgb24 -; }

# suffix, codec, lossless, where the code is
while read -r suffix codec lossless where; do
  "$app" --video "figure.$suffix" "${small[@]}" >printed.txt 2>said.txt
  [ "$(cat printed.txt)" = "$code" ] || fail ".$suffix: printed $(cat printed.txt)"
  [ ! -s said.txt ] || fail ".$suffix said, where standard error is no terminal: $(cat said.txt)"
  facts=$(probe -show_entries stream=codec_name,width,height,nb_read_frames "figure.$suffix" | sort | tr '\n' ' ')
  [ "$facts" = "codec_name=$codec height=250 nb_read_frames=15 width=250 " ] || fail ".$suffix: $facts"
  if [ "$where" = frame ]; then
    tags=$(ffprobe -v error -read_intervals '%+#1' -show_entries frame_tags -of default=nw=1 "figure.$suffix")
  else
    tags=$(ffprobe -v error -show_entries format_tags=comment:format=duration -of default=nw=1 "figure.$suffix")
    duration=$(sed -n 's/^duration=//p' <<<"$tags")
    awk -v d="$duration" 'BEGIN { exit !(d > 1.45 && d < 1.55) }' || fail ".$suffix lasts $duration s"
  fi
  grep -q "$code" <<<"$tags" || fail ".$suffix does not carry the code: $tags"
  if [ "$lossless" = yes ]; then
    for k in 0 4 9 14; do
      steps=$(( k * 50000 > 500000 ? 500000 : k * 50000 ))
      "$app" --png "steps-$steps.png" --figure "$code" --scale 0.5 --steps "$steps" >/dev/null
      cmp -s <(frame "figure.$suffix" "$k") <(pixels "steps-$steps.png") || fail ".$suffix frame $k is not --steps $steps"
    done
  fi
  echo ".$suffix: $codec, 250 × 250, 15 frames, the code inside$([ "$lossless" = yes ] && echo ', frames 0, 4, 9 and 14 exact')"
done <<'TABLE'
mp4 h264 no format
webm vp9 no format
gif gif no format
apng apng yes frame
mkv png yes format
TABLE
"$app" --png steps-0-none.png --figure "$code" --scale 0.5 --steps 0 >/dev/null
"$app" --png whole.png --figure "$code" --scale 0.5 >/dev/null
cmp -s <(pixels whole.png) <(pixels steps-500000.png) || fail "--steps 500000 is not the whole figure"
[ "$(pixels steps-0-none.png | tr -d '\0' | wc -c)" -eq 0 ] || fail "--steps 0 is not black"

# The lossy MP4 at its own size, 1080 × 1080: the whole figure close to the PNG.
"$app" --video large.mp4 --figure "$code" --watch 0.5 --hold 0.1 --fps 10 >/dev/null
"$app" --png large.png --figure "$code" --scale 2.16 >/dev/null
psnr=$(ffmpeg -i large.mp4 -i large.png -lavfi "[0:v]select=eq(n\\,5),format=rgb24[a];[1:v]format=rgb24[b];[a][b]psnr" \
  -f null - 2>&1 | sed -n 's/.*average:\([0-9.]*\).*/\1/p')
awk -v p="$psnr" 'BEGIN { exit !(p >= 35) }' || fail "the MP4's last frame is $psnr dB from the PNG"
echo ".mp4 at 1080 × 1080: the last frame $psnr dB from --png"

"$app" --video odd.mp4 --figure "$code" --scale 0.25 --watch 0.5 --hold 0 --fps 10 >/dev/null 2>said.txt
[ "$(probe -show_entries stream=width "odd.mp4")" = width=126 ] && grep -q "rounded to 126 × 126" said.txt ||
  fail "a 125-pixel MP4: $(probe -show_entries stream=width odd.mp4), $(cat said.txt)"
echo "an odd side is made even for H.264, and said once: $(cat said.txt)"

# Into a named pipe and onto standard output, in place: the same frames as the file.
mkfifo pipe
for suffix in mkv webm mp4 gif; do
  cat pipe >"from-pipe.$suffix" &
  reader=$!
  "$app" --video - --format "$suffix" "${small[@]}" >pipe
  wait "$reader"
  cmp -s <(ffmpeg -v error -i "from-pipe.$suffix" -f framemd5 -) <(ffmpeg -v error -i "figure.$suffix" -f framemd5 -) ||
    fail "the .$suffix streamed into a pipe does not play the file's frames"
done
[ -p pipe ] || fail "the pipe was replaced"
echo "mkv, webm, mp4 (in fragments) and gif stream into a pipe, frame for frame as the file"

# A reader that goes away early: status 1 and one line, for --png and --video alike.
for run in "--png - --scale 4" "--video - --format mkv --scale 1"; do
  status=$( { "$app" $run 2>said.txt; echo $? >status.txt; } | head -c 10 >/dev/null; cat status.txt)
  [ "$status" -eq 1 ] && [ "$(wc -l <said.txt)" -eq 1 ] && grep -q "Broken pipe" said.txt ||
    fail "$run into a closed pipe: status $status, $(cat said.txt)"
done
echo "a closed pipe: status 1 and one line ($(cat said.txt))"

# On a terminal, a progress bar; nowhere else (above).
script -qec "$app --video bar.gif ${small[*]}" /dev/null >terminal.txt
grep -q "%" terminal.txt || fail "no progress bar on a terminal: $(cat terminal.txt)"
echo "a progress bar on a terminal"

# Each bad request and each failed write: its status, one line, and no file left.
mkdir bad && cd bad
while IFS='|' read -r status words; do
  result=0
  eval "\"\$app\" $words" >/dev/null 2>said.txt || result=$?
  [ "$result" -eq "$status" ] && [ "$(wc -l <said.txt)" -eq 1 ] || fail "$words: status $result, $(cat said.txt)"
  [ "$(ls -A)" = said.txt ] || fail "$words left $(ls -A)"
done <<'TABLE'
2|--video figure.avi
2|--video figure.mp4 --fps 0
2|--video figure.mp4 --fps 2.5
2|--video figure.gif --fps 101
2|--video figure.mp4 --watch 0
2|--video figure.mp4 --scale 9
2|--video -
2|--video figure.mp4 --format avi
2|--video figure.mp4 --steps 5
1|--video missing/figure.mp4
1|--video /proc/figure.mp4
1|--video - --format apng
TABLE
cd ..
echo "bad requests exit 2, failed writes 1, each in one line, leaving nothing"

if [ "$(id -u)" -ne 0 ]; then
  echo "SKIP the full disk: it needs root"
  exit 0
fi
mkdir small && mount -t tmpfs -o size=64k tmpfs small || { echo "SKIP the full disk: no tmpfs could be mounted"; exit 0; }
trap 'umount "$out/small"' EXIT
echo "the old file" >small/figure.mkv
status=0
"$app" --video small/figure.mkv "${small[@]}" >/dev/null 2>said.txt || status=$?
[ "$status" -eq 1 ] || fail "a full disk exited $status"
[ "$(cat small/figure.mkv)" = "the old file" ] || fail "the full disk lost the old file"
[ "$(ls -A small)" = figure.mkv ] || fail "the full disk left $(ls -A small)"
[ "$(wc -l <said.txt)" -eq 1 ] && grep -q "No space left on device" said.txt || fail "the message: $(cat said.txt)"
echo "a full disk keeps the old file whole and says once: $(cat said.txt)"
