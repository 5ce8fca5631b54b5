#!/usr/bin/env bash
# The two-player demo end to end on a short dialogue of its own, then what its recordings show:
# each player hears the other's turns in order between clicks, and never their own.
#   demo_test.sh WINDOWS-BIN-DIR OUT-DIR
# The demo runs its own sound server and Wine prefixes (build/demo-services), apart from the
# tests' build/pulse and build/wineprefix, and stops them however it ends.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
bin_dir="$1"
out_dir="$2"
rm -rf "$out_dir"
mkdir -p "$out_dir"

# shellcheck source=../background_demo.sh
source "$here/../background_demo.sh"
# Interrupted, the demo is stopped at once: it runs in a process group of its own (timeout's), so
# an interrupt from the terminal does not reach it.
trap 'exit 130' INT
trap 'exit 143' TERM

# The demo is told to end well before ctest's timeout, which kills this script outright and so
# would leave the demo's sound server and Wine servers behind.
if ! run_demo_logged "$out_dir/demo-output.txt" env DEMO_DIALOGUE="$here/dialogue.txt" \
    DEMO_RECORD_A=wave DEMO_RECORD_B=dsound \
    timeout -k 20 150 "$here/../demo.sh" "$bin_dir" "$out_dir"; then
    echo "demo_test: the demo failed:" >&2
    cat "$out_dir/demo-output.txt" >&2
    exit 1
fi

if ! python3 "$here/check_demo.py" "$out_dir"; then
    echo "demo_test: files in $out_dir; the demo said:" >&2
    cat "$out_dir/demo-output.txt" >&2
    exit 1
fi
