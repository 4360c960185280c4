#!/usr/bin/env bash
# on-xvfb.sh WIDTHxHEIGHT COMMAND...: runs COMMAND on a virtual X display of its own, started at
# that size, which is also the largest size RandR can give it later. -noreset keeps modes a
# client made after the client has gone.
set -euo pipefail
size=$1
shift
work=$(mktemp -d)
xvfb=
trap '[[ -n $xvfb ]] && kill "$xvfb" 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 50); do
    d=$((100 + RANDOM % 800))
    [[ -e /tmp/.X11-unix/X$d || -e /tmp/.X$d-lock ]] && continue
    Xvfb ":$d" -screen 0 "${size}x24" -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 &
    xvfb=$!
    for _ in $(seq 50); do
        if DISPLAY=:$d xdpyinfo >/dev/null 2>&1; then
            DISPLAY=:$d "$@"
            exit $?
        fi
        kill -0 "$xvfb" 2>/dev/null || break
        sleep 0.1
    done
    xvfb=
done
echo "no virtual display could be started" >&2
exit 1
