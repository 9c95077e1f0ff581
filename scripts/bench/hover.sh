#!/usr/bin/env bash
# hover.sh TMP: the benchmark programs of bench/ (hover pass, folder listing, refusal),
# each as a JSON report in TMP for report.sh.
set -euo pipefail
tmp=$1
build=${BUILD_DIR:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)/build-bench}
runs=${BENCH_RUNS:-5}

echo "-- hover pass, big folder" >&2
for name in hover folder refusal; do
  timeout 300 "$build/${name}_bench" --benchmark_format=json --benchmark_min_time=0.5 \
    --benchmark_repetitions="$runs" --benchmark_report_aggregates_only=true \
    >"$tmp/$name.json" 2>/dev/null || echo "-- ${name}_bench failed" >&2
done
