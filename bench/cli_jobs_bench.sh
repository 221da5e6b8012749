#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Time of tessarin-cli converting a folder of drawings (the shared corpus
# copied COPIES times, about 1,000 drawings) with -j 1 and with -j 2, and
# whether both give the same bytes for every drawing.
#   bench/cli_jobs_bench.sh [BUILD] [CORPUS] [COPIES]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
corpus=${2:-../shared/corpus/real}
copies=${3:-20}
cli=$(realpath "$build/tessarin-cli")
work=$(mktemp -d /tmp/tessarin-jobs-bench.XXXXXX)
trap 'rm -rf "$work"' EXIT

mkdir "$work/in"
for ((i = 1; i <= copies; i++)); do
    for drawing in "$corpus"/*.dxf; do
        cp "$drawing" "$work/in/$(printf '%02d' "$i")_$(basename "$drawing")"
    done
done
count=$(find "$work/in" -name '*.dxf' | wc -l)
bytes=$(du -sb "$work/in" | cut -f1)
echo "$count drawings, $((bytes / 1000000)) MB, $(nproc) cores"

declare -A seconds
for jobs in 1 2; do
    mkdir "$work/out$jobs"
    start=$(date +%s%N)
    status=0
    "$cli" -j "$jobs" -q --output-dir "$work/out$jobs" "$work"/in/*.dxf || status=$?
    seconds[$jobs]=$(awk -v ns=$(($(date +%s%N) - start)) 'BEGIN { printf "%.2f", ns / 1e9 }')
    echo "-j $jobs: ${seconds[$jobs]} s (exit status $status)"
done
awk -v one="${seconds[1]}" -v two="${seconds[2]}" \
    'BEGIN { printf "-j 2 takes %.2f of the time of -j 1\n", two / one }'

# Drawings with splines given by fit points only start from a clock-seeded
# estimate: their arcs differ from run to run.
seeded=$(awk -F'\t' 'NR > 1 && $8 > 0 { print $1 }' "$corpus/MANIFEST.tsv" 2>/dev/null || true)
same=0
differ=""
for output in "$work"/out1/*.dxf; do
    name=$(basename "$output")
    if cmp -s "$output" "$work/out2/$name"; then
        same=$((same + 1))
    elif ! grep -qx "${name#*_}" <<<"$seeded"; then
        differ+=" $name"
    fi
done
echo "same bytes with -j 1 and -j 2: $same of $count (the rest clock-seeded fit-point drawings)"
if [[ -n $differ ]]; then
    echo "DIFFERENT:$differ"
    exit 1
fi
