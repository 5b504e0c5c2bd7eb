#!/usr/bin/env bash
# --figure takes what names a figure: "today", whose code the rule in the README gives for
# the UTC date (computed here apart from the program), and a PNG that tavelune saved.
set -euo pipefail
app=$1 out=$2
rm -rf "$out" && mkdir -p "$out" && cd "$out"
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
command -v faketime >/dev/null || { echo "SKIP: faketime is missing (apt-get install faketime)"; exit 77; }
fail() { echo "FAIL: $*"; exit 1; }

# The README's rule: the state is YYYYMMDD × 0x9E3779B97F4A7C15 mod 2^64, the directions all
# +1; the code is version 1 and the directions in a byte, the state big-endian, CRC-16/CCITT-
# FALSE of those nine bytes, in Crockford's base 32.
code_of_the_day() {
  python3 - "$1" <<'PY'
import sys
state = int(sys.argv[1].replace("-", "")) * 0x9E3779B97F4A7C15 % 2**64
data = [1 << 4 | 0b1111] + list(state.to_bytes(8, "big"))
crc = 0xFFFF
for byte in data:
    crc ^= byte << 8
    for _ in range(8):
        crc = ((crc << 1) ^ 0x1021 if crc & 0x8000 else crc << 1) & 0xFFFF
bits = "".join(f"{byte:08b}" for byte in data + [crc >> 8, crc & 0xFF]).ljust(90, "0")
print("".join("0123456789ABCDEFGHJKMNPQRSTVWXYZ"[int(bits[i:i + 5], 2)] for i in range(0, 90, 5)))
PY
}

# Late on the day in UTC, and the first second of a leap day.
for moment in "2026-12-12 23:59:30" "2024-02-29 00:00:01" "2031-01-01 12:00:00"; do
  day=${moment%% *}
  printed=$(TZ=UTC faketime "$moment" "$app" --png today.png --figure today --scale 0.25)
  [ "$printed" = "$(code_of_the_day "$day")" ] || fail "$day: --figure today is $printed, the rule gives $(code_of_the_day "$day")"
  echo "$day: the figure of the day is $printed"
done
again=$(TZ=Pacific/Kiritimati faketime "2026-12-12 23:59:30" "$app" --png today.png --figure today --scale 0.25)
[ "$again" = "$(code_of_the_day 2026-12-12)" ] || fail "the local time zone changed the figure of the day"
echo "the UTC date decides, not the local one"

code=$("$app" --png saved.png --scale 0.5)
[ "$("$app" --png again.png --figure saved.png --scale 0.5)" = "$code" ] && cmp -s saved.png again.png ||
  fail "a saved PNG does not name its figure"
echo "a PNG that tavelune saved paints its figure again"
head -c 90 saved.png >broken.png  # cut inside the text chunk
python3 -c "import zlib,struct; raw=b'\0\0\0\0'; c=lambda t,d: struct.pack('>I',len(d))+t+d+struct.pack('>I',zlib.crc32(t+d)); open('plain.png','wb').write(b'\x89PNG\r\n\x1a\n'+c(b'IHDR',struct.pack('>IIBBBBB',1,1,8,2,0,0,0))+c(b'IDAT',zlib.compress(raw))+c(b'IEND',b''))"
mkfifo piped.png
cat saved.png >piped.png &
[ "$(timeout 20 "$app" --png again.png --figure piped.png --scale 0.5)" = "$code" ] || fail "a PNG through a pipe"
echo "a PNG through a pipe paints its figure again"
# Refused in bounded time: a pipe nobody writes, 2 GiB of zeros after a PNG's signature, a folder.
mkfifo unwritten.png
head -c 8 saved.png >sparse.png && truncate -s 2G sparse.png
mkdir folder.png
for file in plain.png broken.png missing.png unwritten.png sparse.png folder.png; do
  status=0
  timeout 20 "$app" --png out.png --figure "$file" 2>said.txt || status=$?
  [ "$status" -eq 2 ] && [ "$(wc -l <said.txt)" -eq 1 ] && [ ! -e out.png ] || fail "--figure $file: status $status, $(cat said.txt)"
  echo "--figure $file: $(cat said.txt)"
done
