#!/usr/bin/env bash
# Runs the library's own benchmarks under Wine on the test sound server: the capture thread's
# work per block, the receive path per packet, and the playback ring and scheduler.
#   bench/run-windows-benches.sh WINDOWS-BIN-DIR
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bin_dir="$(cd "${1:?usage: run-windows-benches.sh WINDOWS-BIN-DIR}" && pwd)"
# shellcheck source=../tools/services.sh
source "$root/tools/services.sh"
services_start
trap services_stop EXIT
for bench in capture-cost receive-cost playback-cost loopback-delay; do
    echo "== $bench"
    (cd "$bin_dir" && "$root/tools/wine-run" "./$bench.exe")
    echo
done
"$root/bench/mouth-to-ear.sh" "$bin_dir"
