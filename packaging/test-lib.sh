# SPDX-License-Identifier: MIT
# Shared by the package test and the Windows test: the check counter and the
# drawing without its polylines. Sourced; the caller sets passed=0 failed=0.

check() {  # check DESCRIPTION COMMAND...
    local description=$1
    shift
    if "$@"; then
        passed=$((passed + 1))
        printf 'ok    %s\n' "$description"
    else
        failed=$((failed + 1))
        printf 'FAIL  %s\n' "$description"
        return 1
    fi
}

# The drawing's group pairs without its LWPOLYLINE entities: what stays the
# same where a clock-seeded fit-point estimate changes the arcs.
without_polylines() {
    python3 -c '
import sys
lines = open(sys.argv[1], "rb").read().split(b"\r\n")
keep, inside = [], False
for code, value in zip(lines[0::2], lines[1::2]):
    if code.strip() == b"0":
        inside = value.strip() == b"LWPOLYLINE"
    if not inside:
        keep += [code, value]
sys.stdout.buffer.write(b"\r\n".join(keep))' "$1"
}
