#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# tessarin-cli.exe under Wine: the corpus converted to the bytes the Linux
# build writes, Windows paths (drive letters, backslashes, non-ASCII names),
# several files at once, the same-file check, the output through a temporary
# file, pipes, Ctrl-C and a long spline fitted on two threads.
#   packaging/windows/test-windows.sh [WINDOWS-BUILD] [LINUX-BUILD]
set -uo pipefail
cd "$(dirname "$0")/../.." || exit 2
exe=$(realpath "${1:-build-windows}/tessarin-cli.exe")
linux=$(realpath "${2:-build}/tessarin-cli")
corpus=${TESSARIN_CORPUS:-../shared/corpus/real}
start=$SECONDS
passed=0
failed=0

if ! command -v wine >/dev/null; then
    echo "skip  no wine (Debian's wine and wine64; make deps-windows installs them)"
    exit 77
fi
for program in "$exe" "$linux"; do
    [[ -x $program || -f $program ]] || { echo "test-windows: no $program" >&2; exit 2; }
done

source packaging/test-lib.sh

work=$(mktemp -d /tmp/tessarin-windows-test.XXXXXX)
trap 'rm -rf "$work"' EXIT
# A Wine prefix of its own, kept in the build folder: making one takes a while.
export WINEPREFIX=${WINEPREFIX:-$(dirname "$exe")/wine-prefix} WINEDEBUG=-all
# No run under Wine may hang the test: each gets five minutes at most.
wine_program=$(command -v wine)
wine() { timeout -k 10 300 "$wine_program" "$@"; }
wine_start=$SECONDS
wine "$exe" --version >"$work/version.txt" 2>"$work/wine.log"
echo "wine ready in $((SECONDS - wine_start)) s"
winpath() { printf 'Z:%s' "${1//\//\\}"; }  # a Linux path as Wine's drive Z: shows it

echo "== the program"
version=$(sed -n 's/^project(tessarin VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
check "tessarin-cli.exe --version" test "$(tr -d '\r' <"$work/version.txt")" = "tessarin-cli $version"
check "it needs no DLL beyond Windows' own" bash -c "
    ! x86_64-w64-mingw32-objdump -p '$exe' | sed -n 's/.*DLL Name: //p' |
        grep -viE '^(kernel32|msvcrt|shell32|user32|advapi32|ws2_32)\.dll\$'"

echo "== every drawing as on Linux"
mkdir -p "$work/in" "$work/linux" "$work/windows"
cp "$corpus"/*.dxf tests/data/*.dxf examples/*.dxf "$work/in/" 2>/dev/null
for drawing in "$work"/in/*.dxf; do
    "$linux" "$drawing" "$work/linux/$(basename "$drawing")" >/dev/null 2>&1
done
wine "$exe" -q -j 2 --output-dir "$(winpath "$work/windows")" "$(winpath "$work/in")"\\*.dxf \
    >/dev/null 2>"$work/corpus.err"
# The bulges are tan(asin(x) / 2) of the platform's mathematical library;
# mingw-w64's and glibc's differ by an ulp now and then, which shows in the
# 15th digit of a few bulges.
bulges_one_apart() {
    python3 -c '
import sys
a = open(sys.argv[1], "rb").read().split(b"\r\n")
b = open(sys.argv[2], "rb").read().split(b"\r\n")
if len(a) != len(b):
    sys.exit(1)
n = 0
for i, (x, y) in enumerate(zip(a, b)):
    if x == y:
        continue
    if i % 2 == 0 or a[i - 1].strip() != b"42" or len(x) != len(y):
        sys.exit(1)
    if abs(int(x.replace(b".", b"")) - int(y.replace(b".", b""))) != 1:
        sys.exit(1)
    n += 1
print(n)' "$1" "$2"
}
same=0
apart=""
differ=""
for expected in "$work"/linux/*.dxf; do
    name=$(basename "$expected")
    got=$work/windows/$name
    if cmp -s "$expected" "$got"; then
        same=$((same + 1))
    elif n=$(bulges_one_apart "$expected" "$got" 2>/dev/null); then
        apart+=" $name ($n bulges)"
    else
        differ+=" $name"
    fi
done
count=$(find "$work/in" -name '*.dxf' | wc -l)
echo "  $same of $count drawings have the same bytes"
[[ -n $apart ]] && echo "  the same but for bulges one unit apart in the last digit:$apart"
check "every drawing converts as on Linux (but for those notes)" test -z "$differ" ||
    echo "  differ:$differ"

echo "== Windows paths"
folder="$work/Zeichnungen Größe"
mkdir -p "$folder"
cp tests/data/cadquery_spline.dxf "$folder/Teil ö.dxf"
"$linux" "$folder/Teil ö.dxf" "$work/teil-linux.dxf" >/dev/null 2>&1
wine "$exe" "$(winpath "$folder/Teil ö.dxf")" "$(winpath "$folder")\\Teil ö-arcs.dxf" \
    >/dev/null 2>"$work/paths.err"
check "a drive letter, backslashes and non-ASCII names" \
    cmp -s "$folder/Teil ö-arcs.dxf" "$work/teil-linux.dxf" || cat "$work/paths.err"
(cd "$folder" && wine "$exe" "..\\Zeichnungen Größe\\Teil ö.dxf" "Teil ö-relative.dxf" >/dev/null 2>&1)
check "a relative name in backslashes" cmp -s "$folder/Teil ö-relative.dxf" "$work/teil-linux.dxf"
mkdir -p "$work/out"
wine "$exe" --json -j 2 --suffix " (Bögen)" --output-dir "$(winpath "$work/out")" \
    "$(winpath "$folder/Teil ö.dxf")" "$(winpath "$work/in/cadquery_genshi.dxf")" \
    >"$work/results.json" 2>/dev/null
check "several files with -j 2 and --json, the names in UTF-8" python3 -c '
import json, sys
results = [json.loads(line) for line in open(sys.argv[1], encoding="utf-8")]
assert [r["outcome"] for r in results] == ["completed", "completed"], results
assert results[0]["output"].endswith("\\Teil ö (Bögen).dxf"), results[0]
assert open(sys.argv[2], "rb").read() == open(sys.argv[3], "rb").read()' \
    "$work/results.json" "$work/out/Teil ö (Bögen).dxf" "$work/teil-linux.dxf"

echo "== the output is never the input"
ln "$folder/Teil ö.dxf" "$work/hard link.dxf"
for output in "$(winpath "$folder/TEIL Ö.DXF")" "$folder/Teil ö.dxf" "$(winpath "$work/hard link.dxf")" \
    "$(winpath "$work")\\Zeichnungen Größe\\.\\Teil ö.dxf"; do
    wine "$exe" "$(winpath "$folder/Teil ö.dxf")" "$output" >/dev/null 2>"$work/same.err"
    status=$?
    check "refused with status 4: $output" test "$status" = 4 || cat "$work/same.err"
done
check "the input is unchanged" cmp -s "$folder/Teil ö.dxf" tests/data/cadquery_spline.dxf

echo "== the output through a temporary file, inputs read once"
printf '0\r\nold output\r\n' >"$work/kept.dxf"
printf 'AutoCAD Binary DXF\r\n\032\000\000' >"$work/binary.dxf"
wine "$exe" "$(winpath "$work/binary.dxf")" "$(winpath "$work/kept.dxf")" >/dev/null 2>"$work/binary.err"
status=$?
check "a binary DXF is refused with status 3 and leaves the old output" \
    bash -c "[[ $status == 3 ]] && [[ \$(cat '$work/kept.dxf') == \$(printf '0\r\nold output\r') ]]" ||
    { echo "  status $status"; cat "$work/binary.err"; }
wine "$exe" "$(winpath "$folder/Teil ö.dxf")" "$(winpath "$work/kept.dxf")" >/dev/null 2>&1
check "a finished run replaces the old output" cmp -s "$work/kept.dxf" "$work/teil-linux.dxf"
check "no temporary file is left beside it" \
    bash -c "! ls -A '$work' | grep -q tessarin-"
wine "$exe" - - <"$folder/Teil ö.dxf" >"$work/piped.dxf" 2>/dev/null
check "standard input to standard output (\"-\")" cmp -s "$work/piped.dxf" "$work/teil-linux.dxf"
cat "$folder/Teil ö.dxf" | wine "$exe" - "$(winpath "$work/from-pipe.dxf")" >/dev/null 2>&1
check "a pipe as the input, read once" cmp -s "$work/from-pipe.dxf" "$work/teil-linux.dxf"

echo "== Ctrl-C"
python3 -c '
spline = "0\nSPLINE\n5\n2B\n8\nKontur\n70\n8\n71\n3\n"
for i in range(200):
    spline += "10\n%d.0\n20\n%d.5\n" % (i, (i * 7) % 13)
open("'"$work"'/slow.dxf", "w").write(
    "0\nSECTION\n2\nENTITIES\n0\nLINE\n5\n2A\n8\n0\n10\n0.0\n20\n0.0\n" + spline + "0\nENDSEC\n0\nEOF\n")'
(cd "$work" && LANG=de_DE.UTF-8 exec wine "$exe" slow.dxf slow-out.dxf 1 0 10 10000 \
    >/dev/null 2>"$work/interrupt.err") &
runner=$!
for ((i = 0; i < 600; i++)); do
    grep -q "Beginne Konvertierung" "$work/interrupt.err" 2>/dev/null && break
    sleep 0.1
done
sleep 0.5
pid=$(pgrep -f 'tessarin-cli.exe slow.dxf' | head -1)
interrupted=$SECONDS
[[ -n $pid ]] && kill -INT "$pid"
(sleep 60 && pkill -KILL -f 'tessarin-cli.exe slow.dxf') &
watchdog=$!
wait "$runner"
status=$?
kill "$watchdog" 2>/dev/null
check "SIGINT reaches the console handler: status 6 and \"Abgebrochen...\"" \
    bash -c "[[ $status == 6 ]] && grep -q 'Abgebrochen' '$work/interrupt.err'" ||
    { echo "  status $status"; cat "$work/interrupt.err"; }
check "it ends within 10 s" test $((SECONDS - interrupted)) -le 10
check "the output holds the pairs before the spline, whole" test "$(cat "$work/slow-out.dxf")" = \
    "$(printf '0\r\nSECTION\r\n2\r\nENTITIES\r\n0\r\nLINE\r\n5\r\n2A\r\n8\r\n0\r\n10\r\n0.0\r\n20\r\n0.0\r')"

echo "== a long spline on two threads"
(cd "$work" && "$linux" slow.dxf slow-linux.dxf 1 1 10 1000 >/dev/null 2>&1)
(cd "$work" && wine "$exe" slow.dxf slow-windows.dxf 1 1 10 1000 >/dev/null 2>&1)
check "its arcs as on Linux (the look-ahead on the helper thread ends)" \
    cmp -s "$work/slow-linux.dxf" "$work/slow-windows.dxf"

echo "windows test: $((SECONDS - start)) s"
echo "windows: $passed passed, $failed failed"
[[ $failed == 0 ]]
