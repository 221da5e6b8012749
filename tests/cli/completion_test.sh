#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The bash completion of tessarin-cli against the built program: what bash
# proposes for the last word of each line of the table.
#   completion_test.sh COMPLETION-FILE TESSARIN-CLI
set -uo pipefail
completion=$(realpath "$1")
cli=$(realpath "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
mkdir folder
touch a.dxf b.DXF notes.txt
ln -s "$cli" tessarin-cli

propose() {  # propose WORDS...: the proposals for the last word, sorted
    PATH=$work:$PATH bash -c 'source "$0"; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1))
        _tessarin_cli tessarin-cli; printf "%s\n" "${COMPREPLY[@]}" | LC_ALL=C sort | paste -sd " "' \
        "$completion" "$@"
}

passed=0
failed=0
while IFS='|' read -r expected words; do
    [[ -z $words ]] && continue
    read -ra line <<<"$words"
    [[ $words == *' ' ]] && line+=("")  # a line ending in a blank completes an empty word
    got=$(propose tessarin-cli "${line[@]}")
    if [[ $got == "$expected" ]]; then
        passed=$((passed + 1))
    else
        failed=$((failed + 1))
        printf 'FAIL  tessarin-cli %s\n      expected: %s\n      got:      %s\n' "$words" "$expected" "$got"
    fi
done <<'TABLE'
--version|--ver
--jobs --json|--j
-j|-j
--output-dir|--output
a.dxf b.DXF folder|
a.dxf b.DXF folder|a.dxf 
|a.dxf b.dxf 
|a.dxf b.dxf 1 1 
TRUE|a.dxf b.dxf 1 1 10 1000 t
FALSE|a.dxf b.dxf 1 1 10 1000 TRUE f
TRUE|--percent 0.5 --arc-tests=20 a.dxf b.dxf 1 1 10 1000 t
TRUE|a.dxf b.dxf -1 -1 10 1000 t
folder|--output-dir 
|--percent 
|-j 
a.dxf b.DXF folder|--suffix -arcs a.dxf b.DXF 1 1 10 1000 
a.dxf b.DXF folder|-- --json 
TABLE
echo "completion: $passed passed, $failed failed"
[[ $failed == 0 ]]
