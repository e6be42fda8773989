#!/usr/bin/env bash
# Runs a program on a virtual screen and saves a picture of the whole screen.
#
#   scripts/screenshot.sh build/dev/app/filterdemo build/screenshot.png
#
# Xvfb picks a free display itself, so several runs can share a machine. The
# program gets SCREENSHOT_DELAY seconds (2 by default) to open its window.
set -euo pipefail

if [[ $# -ne 2 ]]; then
    echo "usage: $0 <program> <png>" >&2
    exit 2
fi
program=$1
png=$2
delay=${SCREENSHOT_DELAY:-2}

for tool in Xvfb import; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "screenshot: $tool is missing; run WITH_XVFB=1 scripts/setup.sh" >&2
        exit 1
    fi
done

work=$(mktemp -d)
xvfb_pid=
program_pid=
cleanup() {
    set +e
    for pid in $program_pid $xvfb_pid; do
        kill "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
    done
    rm -rf "$work"
}
trap cleanup EXIT

# Xvfb writes its display number to the file once it accepts connections.
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
    [[ -s $work/display ]] && break
    if ! kill -0 "$xvfb_pid" 2>/dev/null; then
        echo "screenshot: Xvfb did not start:" >&2
        cat "$work/xvfb.log" >&2
        exit 1
    fi
    sleep 0.1
done
if [[ ! -s $work/display ]]; then
    echo "screenshot: Xvfb did not report a display" >&2
    exit 1
fi
display=:$(tr -d '[:space:]' <"$work/display")

DISPLAY=$display QT_QPA_PLATFORM=xcb "$program" &
program_pid=$!
sleep "$delay"
if ! kill -0 "$program_pid" 2>/dev/null; then
    wait "$program_pid" && status=0 || status=$?
    program_pid=
    echo "screenshot: $program ended (status $status) before the picture was taken" >&2
    exit 1
fi

mkdir -p "$(dirname "$png")"
import -display "$display" -window root "$png"
echo "screenshot: saved $png"
