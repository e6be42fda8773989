#!/usr/bin/env bash
# Runs the program on a virtual screen, filters the sample records once by
# each method as a user would, by keyboard, and saves a picture of the window
# after each:
#
#   scripts/screenshot.sh build/dev/app/filterdemo docs
#   # docs/grid-filtertext.png: Grid FilterText, "18-1" typed
#   # docs/custom-code.png:     Custom Code on Name, "?o" typed
#
# Xvfb picks a free display itself, so several runs can share a machine. The
# program gets SCREENSHOT_DELAY seconds (2 by default) to open its window.
set -euo pipefail
# The typed filters hold wildcards, which the shell must leave alone.
set -f

if [[ $# -ne 2 ]]; then
    echo "usage: $0 <program> <folder>" >&2
    exit 2
fi
program=$1
folder=$2
delay=${SCREENSHOT_DELAY:-2}

for tool in Xvfb import xdotool; do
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

export DISPLAY=$display
mkdir -p "$folder"

# One run of the program: `keys` are xdotool commands, run in order once its
# window is up; then the window is saved as `png`.
shoot() {
    local png=$1
    shift
    QT_QPA_PLATFORM=xcb "$program" &
    program_pid=$!
    local window=
    for _ in $(seq $((delay * 10))); do
        window=$(xdotool search --onlyvisible --name '^Form1' 2>/dev/null | head -n 1) && [[ -n $window ]] && break
        if ! kill -0 "$program_pid" 2>/dev/null; then
            wait "$program_pid" && status=0 || status=$?
            program_pid=
            echo "screenshot: $program ended (status $status) before the picture was taken" >&2
            exit 1
        fi
        sleep 0.1
    done
    if [[ -z $window ]]; then
        echo "screenshot: no Form1 window appeared within ${delay}s" >&2
        exit 1
    fi
    # No window manager runs, so the keyboard follows the pointer.
    xdotool mousemove --window "$window" 20 20
    sleep 0.3
    for step in "$@"; do
        # shellcheck disable=SC2086 # each step is an xdotool command and its words
        xdotool $step
        sleep 0.2
    done
    sleep 0.5
    import -display "$display" -window "$window" "$png"
    echo "screenshot: saved $png"
    kill "$program_pid"
    wait "$program_pid" 2>/dev/null || true
    program_pid=
}

# The text box has the focus at start, and Grid FilterText is chosen.
shoot "$folder/grid-filtertext.png" "type --delay 150 18-1"
# Tab past the grid to the option group and Right chooses Custom Code, whose
# Click puts the focus back in the text box.
shoot "$folder/custom-code.png" "key Tab" "key Tab" "key Right" "type --delay 150 ?o"
