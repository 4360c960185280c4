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
# Xvfb picks a free display itself and writes its number once it accepts clients.
Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb=$!
for _ in $(seq 100); do
    if [[ -s $work/display ]] && DISPLAY=:$(head -n 1 "$work/display") xdpyinfo >/dev/null 2>&1; then
        status=0
        DISPLAY=:$(head -n 1 "$work/display") "$@" || status=$?
        exit $status
    fi
    kill -0 "$xvfb" 2>/dev/null || break
    sleep 0.1
done
cat "$work/xvfb.log" >&2
echo "no virtual display could be started" >&2
exit 1
