# SPDX-License-Identifier: MIT
# Shared by the package test and the Windows test: the check counter.
# Sourced; the caller sets passed=0 failed=0.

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
