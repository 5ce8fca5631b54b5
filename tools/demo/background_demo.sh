# Runs the two-player demo as a child that ends with the script sourcing this file. The demo
# stops its own hosts and sound server however it ends; it only has to be told to end.
#   run_demo_logged LOG COMMAND...   runs COMMAND with its output in LOG; its exit status

demo_pid=""
stop_demo() {
    if [ -n "$demo_pid" ]; then
        kill "$demo_pid" 2>/dev/null || true
        wait "$demo_pid" 2>/dev/null || true
    fi
}
trap stop_demo EXIT

run_demo_logged() {
    local log="$1"
    shift
    "$@" >"$log" 2>&1 &
    demo_pid=$!
    local status=0
    wait "$demo_pid" || status=$?
    demo_pid=""
    return $status
}
