#!/usr/bin/env bash
# Starts the program in a private home and ends it the three ways a user can:
# the window's close button, File > Exit, and a quit request (Ctrl+C). Each
# must end the process with code 0 and no leak report. Also checks the log's
# first lines and the private configuration.
set -u
app=$1
closer=$2
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export XDG_DATA_HOME=$home/data XDG_CONFIG_HOME=$home/config
mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_HOME"

# One run; $1 is the road. Returns 0 when the program ended cleanly.
run_road() {
    local road=$1 pid rc
    # Only one instance runs at a time on a machine: when another holds the
    # lock, ours ends at once without a window. Try again a few times.
    for attempt in 1 2 3 4 5 6; do
        "$app" >"$home/out.txt" 2>&1 &
        pid=$!
        case $road in
            close) "$closer" "Brevion Remote RX310" 30 close ;;
            exit) "$closer" "Brevion Remote RX310" 30 exit ;;
            quit) "$closer" "Brevion Remote RX310" 30 wait && kill -INT $pid ;;
        esac
        found=$?
        if [ $found -ne 0 ] && ! kill -0 $pid 2>/dev/null; then
            wait $pid
            echo "$road: no window (another instance?), attempt $attempt"
            sleep 10
            continue
        fi
        [ $found -eq 0 ] || { kill -9 $pid; echo "$road: window did not appear"; return 1; }
        for _ in $(seq 1 100); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
        if kill -0 $pid 2>/dev/null; then kill -9 $pid; echo "$road: program did not end"; return 1; fi
        wait $pid
        rc=$?
        [ $rc -eq 0 ] || { echo "$road: exit code $rc"; cat "$home/out.txt"; return 1; }
        if grep -qi "leak" "$home/out.txt"; then cat "$home/out.txt"; return 1; fi
        echo "$road: ended cleanly"
        return 0
    done
    return 1
}

for road in close exit quit; do
    run_road $road || exit 1
done

log=$XDG_CONFIG_HOME/BrevionRemoteRX310.log
cfg="$XDG_DATA_HOME/Kestrunex/Brevion Remote RX310/RemoteRX310.cfg"
grep -q "^Brevion Remote RX310 v " "$log" || { echo "no version line"; cat "$log"; exit 1; }
grep -q "^Operating System name : " "$log" || { echo "no system line"; exit 1; }
[ "$(stat -c %a "$cfg")" = 600 ] || { echo "configuration is not private"; exit 1; }
[ "$(stat -c %a "$log")" = 600 ] || { echo "log is not private"; exit 1; }
echo "3 passed, 0 failed"
