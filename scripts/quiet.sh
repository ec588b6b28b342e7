# Sourced by the README's two commands: runs a step with its whole output in a log file, so that
# what is left on the screen is the result. A step that fails shows the end of its log and where
# the whole of it is.

# quietly <log file> <what it does> <command...>
quietly() {
    local log=$1 what=$2
    shift 2
    mkdir -p "$(dirname "$log")"
    echo "== $what (log: $log)" >&2
    if ! "$@" >"$log" 2>&1; then
        echo "== $what failed; the end of $log:" >&2
        tail -n 40 "$log" >&2
        return 1
    fi
}
