#!/usr/bin/env bash
# Attacks the program in a real window with hostile files and input, by
# keyboard and mouse as a user would, and measures the longest freeze of its
# GUI thread with tools/freeze_probe, which pings the window every 10 ms:
#
#   scripts/freeze_table.sh build/release/app/filterdemo            # full sizes
#   scripts/freeze_table.sh --small build/release/app/filterdemo    # a quick run
#   scripts/freeze_table.sh --items 1,3 --timeout 60 PROGRAM
#   scripts/freeze_table.sh --items 5 --record-bytes 2000000000 --memory-gb 16 PROGRAM
#
# Prints a markdown table: item, hostile input, result seen, longest freeze
# (and the 99th percentile of the pings' waits). The inputs are written once
# under the work folder (/tmp/freeze_table, or --work) and reused by later
# runs; a run's screenshots go there too, one per step. Every program, Xvfb,
# clipboard owner and mount that a run starts ends with it.
#
# The program runs under `ulimit -v` (--memory-gb, 8 by default), so that a
# build whose memory runs away fails inside the limit rather than taking the
# machine's memory from everyone else.
set -euo pipefail
# Patterns are pasted, never globbed.
set -f

here=$(cd "$(dirname "$0")" && pwd)
probe=$here/../build/release/tools/freeze_probe
work=/tmp/freeze_table
items=1,2,3,4,5,6,7,8,9,10,11,big,empty
small=0
step_timeout=180
memory_gb=8
record_override=
usage() {
    echo "usage: $0 [--small] [--items LIST] [--timeout SECONDS] [--memory-gb N] [--record-bytes N] [--probe PATH] [--work DIR] PROGRAM" >&2
    echo "  LIST: comma-separated of 1..11, big (the 300 MB load) and empty (Custom Code chosen over" >&2
    echo "  one long cell, which refilters with an empty text); all by default" >&2
    exit 2
}
while [[ $# -gt 1 ]]; do
    case $1 in
    --small) small=1 ;;
    --items) items=$2; shift ;;
    --timeout) step_timeout=$2; shift ;;
    --memory-gb) memory_gb=$2; shift ;;
    --record-bytes) record_override=$2; shift ;;
    --probe) probe=$2; shift ;;
    --work) work=$2; shift ;;
    *) usage ;;
    esac
    shift
done
[[ $# -eq 1 ]] || usage
program=$(realpath "$1")
[[ -x $program ]] || { echo "freeze_table: $program is not a program" >&2; exit 1; }
[[ -x $probe ]] || { echo "freeze_table: no probe at $probe; build the release preset's freeze_probe" >&2; exit 1; }
for tool in Xvfb xdotool xclip import python3; do
    command -v "$tool" >/dev/null 2>&1 || { echo "freeze_table: $tool is missing; run WITH_XVFB=1 scripts/setup.sh" >&2; exit 1; }
done

if [[ $small == 1 ]]; then
    columns=10000 records=200000 generated=100000 cell_bytes=2000000 record_bytes=5000000 caption_bytes=1000000
else
    columns=1000000 records=10000000 generated=1000000 cell_bytes=100000000 record_bytes=200000000 caption_bytes=50000000
fi
# Item 5's one value, at another size than the run's.
[[ -n $record_override ]] && record_bytes=$record_override
mkdir -p "$work"
run=$(mktemp -d "$work/run.XXXXXX")

xvfb_pid='' program_pid='' probe_pid='' clip_pid='' mounted=
stop_pid() {
    local pid=$1
    [[ -n $pid ]] || return 0
    kill "$pid" 2>/dev/null || return 0
    for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
}
cleanup() {
    set +e
    stop_pid "$probe_pid"
    stop_pid "$program_pid"
    stop_pid "$clip_pid"
    stop_pid "$xvfb_pid"
    [[ -n $mounted ]] && umount "$mounted"
    rm -rf "$run/saved.csv" "$run/full"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# --- the screen --------------------------------------------------------------
# A display number well above those that other tools take by default; Xvfb
# writes it to the file once it accepts connections.
start_screen() {
    stop_pid "$xvfb_pid"
    local number
    for number in $(seq 57 99); do
        [[ -e /tmp/.X$number-lock || -e /tmp/.X11-unix/X$number ]] && continue
        : >"$run/display"
        Xvfb ":$number" -displayfd 3 -screen 0 1280x800x24 -ardelay 100000 -nolisten tcp \
            3>"$run/display" 2>"$run/xvfb.log" &
        xvfb_pid=$!
        for _ in $(seq 100); do
            [[ -s $run/display ]] && break
            kill -0 "$xvfb_pid" 2>/dev/null || break
            sleep 0.1
        done
        if [[ -s $run/display ]]; then
            DISPLAY=:$number
            export DISPLAY
            return 0
        fi
        stop_pid "$xvfb_pid"
    done
    echo "freeze_table: Xvfb did not start" >&2
    cat "$run/xvfb.log" >&2
    exit 1
}
start_screen
export QT_QPA_PLATFORM=xcb
# The program's settings (the last folder, the options per file) stay in the run,
# apart from the user's own.
export XDG_CONFIG_HOME=$run/config XDG_CACHE_HOME=$run/cache XDG_DATA_HOME=$run/data XDG_RUNTIME_DIR=$run/runtime
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

# --- inputs ------------------------------------------------------------------
input() { # KIND SIZE: prints the path of that input, writing it first if missing
    local path=$work/$1-$2.csv
    python3 "$here/hostile_inputs.py" "$1" "$2" "$path"
    echo "$path"
}

# --- one session: the program, its window and the probe on it -----------------
action_end=0 quiet_after='' window='' old_title='' err='' err_offset=0
launch() { # ARGS...: starts the program and the probe on its window
    # Something outside the run may have ended the screen; a new one serves.
    if ! kill -0 "$xvfb_pid" 2>/dev/null || ! xdotool getdisplaygeometry >/dev/null 2>&1; then
        start_screen
    fi
    err=$run/stderr.$RANDOM
    : >"$err"
    err_offset=0
    (ulimit -v $((memory_gb * 1024 * 1024)); exec "$program" "$@") 2>"$err" &
    program_pid=$!
    window=
    for _ in $(seq 300); do
        window=$(xdotool search --all --onlyvisible --pid "$program_pid" --name '^Form1' 2>/dev/null | head -n 1) || true
        [[ -n $window ]] && break
        kill -0 "$program_pid" 2>/dev/null || break
        sleep 0.1
    done
    [[ -n $window ]] || { echo "freeze_table: no window from $program $*" >&2; exit 1; }
    xdotool mousemove --window "$window" 20 20
    probe_out=$run/probe.$RANDOM
    "$probe" "$window" >"$probe_out" &
    probe_pid=$!
    wait_answered
}
finish() {
    stop_pid "$probe_pid"
    probe_pid=
    stop_pid "$program_pid"
    program_pid=
    stop_pid "$clip_pid"
    clip_pid=
}
alive() { kill -0 "$program_pid" 2>/dev/null; }
title() { xdotool getwindowname "$window" 2>/dev/null || true; }

# Waits until the probe hears signals and has seen the window answer, so that
# a session's first step is not measured against a window still being mapped.
wait_answered() {
    for _ in $(seq 100); do
        [[ -s $probe_out ]] && break
        sleep 0.05
    done
    for _ in $(seq 100); do
        kill -USR1 "$probe_pid" 2>/dev/null || return 0
        sleep 0.1
        grep -q 'answered=[1-9]' "$probe_out" && return 0
    done
}

# The probe's stretch since the last mark: prints its summary line, and a new
# stretch starts. Once the probe has ended (the window went), its last line.
mark() {
    local before
    before=$(wc -l <"$probe_out")
    if kill -USR1 "$probe_pid" 2>/dev/null; then
        for _ in $(seq 100); do
            [[ $(wc -l <"$probe_out") -gt $before ]] && break
            sleep 0.02
        done
    fi
    tail -n 1 "$probe_out"
}

# Waits until the program has used under 50 ms of CPU in each of two half
# seconds running, it has ended, or the step's time is up. Sets `quiet_after`
# to the seconds from the action's end to the start of that quiet second, or
# to nothing when the time ran out.
wait_idle() {
    local deadline=$((SECONDS + step_timeout)) quiet=0 last now
    quiet_after=
    last=$(cpu_ticks)
    while ((SECONDS < deadline)); do
        sleep 0.5
        alive || break
        now=$(cpu_ticks)
        if ((now - last < 5)); then quiet=$((quiet + 1)); else quiet=0; fi
        last=$now
        ((quiet >= 2)) && break
    done
    ((quiet >= 2)) || alive || quiet=2
    ((quiet >= 2)) || return 0
    quiet_after=$(awk -v a="$action_end" -v b="$EPOCHREALTIME" 'BEGIN { t = b - a - 1; printf "%.1f", t < 0 ? 0 : t }')
}
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$program_pid/stat" 2>/dev/null || echo 0; }

# Waits until the title or standard error has changed since the step began,
# or the program ends; prints the seconds since the action's last key.
wait_outcome() {
    local deadline=$((SECONDS + step_timeout))
    while ((SECONDS < deadline)); do
        alive || break
        [[ $(title) != "$old_title" ]] && break
        [[ $(stat -c %s "$err") != "$err_offset" ]] && break
        sleep 0.05
    done
    awk -v a="$action_end" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.1f", b - a }'
}

# --- what the user does ------------------------------------------------------
dialog_named() { # TITLE: the id of a shown dialog of that title, waiting for it
    local id=
    for _ in $(seq 200); do
        id=$(xdotool search --all --onlyvisible --pid "$program_pid" --name "^$1" 2>/dev/null | head -n 1) || true
        [[ -n $id ]] && { echo "$id"; return 0; }
        alive || return 1
        sleep 0.05
    done
    return 1
}
# In a file dialog (opened by KEY, titled TITLE), types a path and Return.
through_dialog() {
    local key=$1 name=$2 path=$3 dialog
    focus_window
    xdotool key "$key"
    dialog=$(dialog_named "$name") || { echo "freeze_table: no \"$name\" dialog" >&2; return 1; }
    xdotool windowfocus --sync "$dialog" 2>/dev/null || true
    sleep 0.3
    xdotool type --delay 5 "$path"
    sleep 0.2
    old_title=$(title)
    xdotool key Return
    action_end=$EPOCHREALTIME
}
# With no window manager, a window that a closed dialog leaves behind has the
# keyboard but is not active to Qt, which then ignores its shortcuts; focusing
# it again makes it active.
focus_window() {
    xdotool windowfocus --sync "$window" 2>/dev/null || true
    sleep 0.2
}
open_file() { through_dialog ctrl+o "Open records" "$1"; }
# Chooses Custom Code: Tab past the grid to the methods, Right, and the method's
# Click gives the filter box the focus back.
custom_code() {
    focus_window
    xdotool key --delay 200 Tab Tab Right
    sleep 0.3
}
paste() { # FILE: owns the clipboard with its text and pastes it into the focused box
    stop_pid "$clip_pid"
    xclip -quiet -selection clipboard -i "$1" 2>/dev/null &
    clip_pid=$!
    sleep 0.3
    focus_window
    xdotool key ctrl+v
}
press() { # KEY: a key to the window
    focus_window
    xdotool key "$1"
}
header_click() { # X: a click on the grid's header at that x in the window
    xdotool mousemove --window "$window" "$1" 60 click 1
}
# Esc while the file loads, SECONDS after its name is given.
escape_during_load() { # FILE SECONDS
    open_file "$1"
    sleep "$2"
    press Escape
    action_end=$EPOCHREALTIME
}
# Four clicks on Name while the file loads, which end sorted ascending: a
# window that queues them sorts four times over.
clicks_during_load() { # FILE
    open_file "$1"
    for _ in 1 2 3 4; do
        sleep 0.3
        header_click 40
    done
}

# --- what was seen -----------------------------------------------------------
rows=()
# ITEM INPUT RESULT SUMMARY: one row of the table.
row() {
    local longest p99
    longest=$(sed -n 's/.*longest_ms=\([0-9.]*\).*/\1/p' <<<"$4")
    p99=$(sed -n 's/.*p99_ms=\([0-9.]*\).*/\1/p' <<<"$4")
    [[ -n $longest ]] || longest='?'
    rows+=("| $1 | $2 | $3 | ${longest} ms (p99 ${p99:-?} ms) |")
    echo "freeze_table: $1: $3; longest ${longest} ms" >&2
}
# What the window shows after a step, into `result`: the program's end, a new
# message on standard error, or a new title; the peak memory so far; and a
# screenshot. Not in a subshell, which could not wait for the program.
seen() { # STEP-NAME [NOTE]
    local shot=$run/$1.png status=0 message
    if alive; then
        import -display "$DISPLAY" -window "$window" "$shot" 2>/dev/null || true
        result="peak $(awk '/VmHWM/ { printf "%.0f MB", $2 / 1024 }' "/proc/$program_pid/status")"
    else
        wait "$program_pid" || status=$?
        program_pid=
        result="the program ended, status $status"
        ((status > 128)) && result="$result (signal $((status - 128)))"
    fi
    message=$(tail -c +$((err_offset + 1)) "$err" | { grep -v '^QStandardPaths' || true; } | escaped | tr '\n' ' ' | sed 's/ *$//')
    [[ -n $message ]] && result="$result; stderr: $message"
    [[ $(title) != "$old_title" && -n $(title) ]] && result="$result; title: $(title | escaped)"
    result="${2:+$2; }$result"
}
# Shows control characters as \xNN and a pipe as \| , so a cell stays one cell.
escaped() { python3 -c 'import sys; t = sys.stdin.buffer.read().decode("utf-8", "replace").rstrip("\n"); print("".join(c if c == "\n" or c >= " " else "\\x%02x" % ord(c) for c in t).replace("|", "\\|")[:300])'; }

# One step: the probe's stretch starts, ACTION runs, and the step ends when
# the program falls quiet. With WAIT=outcome, the seconds until the title or
# standard error changed are noted too.
measure() { # ITEM INPUT STEP ACTION...
    local item=$1 inputText=$2 step=$3 took='' note='' summary
    shift 3
    mark >/dev/null
    old_title=$(title)
    err_offset=$(stat -c %s "$err")
    action_end=$EPOCHREALTIME
    if ! "$@"; then
        # The window did not let the action be done; what it shows is the result.
        took='' note="the action could not be done"
    elif [[ ${WAIT:-idle} == outcome ]]; then
        took=$(wait_outcome)
    fi
    wait_idle
    summary=$(mark)
    [[ -n $took ]] && note="shown after ${took} s"
    if [[ -n $quiet_after ]]; then
        note="${note:+$note, }quiet after ${quiet_after} s"
    else
        note="${note:+$note, }still busy after ${step_timeout} s"
    fi
    # Quiet is not the same as answering: a thread blocked in a read is quiet.
    if [[ $(sed -n 's/.*pending=\([0-9]*\).*/\1/p' <<<"$summary") -gt 5 ]]; then
        note="$note, not answering the window system at the end"
    fi
    [[ -n ${CHECK:-} ]] && note="$note, $($CHECK)"
    seen "$step" "$note"
    row "$item" "$inputText" "$result" "$summary"
}

grouped() { sed ':a;s/\B[0-9]\{3\}\>/,&/;ta' <<<"$1"; }
left() { # FILE: what a save left there
    if [[ -e $1 ]]; then echo "$(basename "$1") holds $(grouped "$(stat -c %s "$1")") bytes"; else echo "no $(basename "$1")"; fi
}
wants() { [[ ",$items," == *",$1,"* ]]; }
patterns() { # writes the pasted texts
    python3 - "$run" <<'EOF'
import sys
run = sys.argv[1]
texts = {
    "questions": "?" * 32767,
    "ranges": "[a-z]" * 6000,
    "near-miss-like": "y" * 1000 + "z",
    "near-miss-text": "y" * 32766 + "z",
    "questions-then-z": "y?" * 16383 + "z",
    # Cut by the box inside its last pair of surrogates.
    "cut-paste": "zz" + "y\U0001F600" * 11000,
    "distinct-lists": "".join("[xy%s]" % chr(0x4E00 + i) for i in range(6000)) + "z",
    # Valid whole, but the box's cut at 32,767 falls inside a bracket.
    "long-paste": ("e" * 32765 + "[ab]" * 5000)[:50000],
}
for name, text in texts.items():
    with open("%s/%s.txt" % (run, name), "w") as out:
        out.write(text)
EOF
}
patterns

# --- the cases ---------------------------------------------------------------
if wants 1; then
    file=$(input many-columns "$columns")
    launch
    WAIT=outcome measure 1 "$(grouped "$columns") columns, one record ($(du -h "$file" | cut -f1)), Ctrl+O" many-columns open_file "$file"
    finish
fi

if wants 2 || wants 10 || wants big; then
    file=$(input few-names "$records")
    size=$(du -h "$file" | cut -f1)
    launch
    WAIT=outcome measure big "$(grouped "$records") records, 100 names ($size), Ctrl+O" load open_file "$file"
    if wants 2; then
        measure 2 "header click: Name" sort-name header_click 40
        measure 2 "header click: Name again (descending)" sort-name-again header_click 40
        measure 2 "header click: Age" sort-age header_click 530
    fi
    if wants 10; then
        # A click on the first row gives the grid the focus, and Ctrl+A selects every row.
        xdotool mousemove --window "$window" 40 80 click 1
        sleep 0.5
        press ctrl+a
        wait_idle
        measure 10 "Ctrl+C of $(grouped "$records") selected records" copy press ctrl+c
        rm -f "$run/saved.csv"
        CHECK="left $run/saved.csv" measure 10 "Ctrl+S of $(grouped "$records") records" save through_dialog ctrl+s "Save the shown records" "$run/saved.csv"
        rm -f "$run/saved.csv"
    fi
    finish
    if wants 2; then
        launch
        measure 2 "four header clicks on Name during the load of the same file" clicks-during-load \
            clicks_during_load "$file"
        finish
    fi
fi

if wants 3; then
    launch --generate "$generated"
    custom_code
    measure 3 "Custom Code, 32,767 \`?\` pasted, $(grouped "$generated") records" questions paste "$run/questions.txt"
    finish
    launch --generate "$generated"
    custom_code
    measure 3 "Custom Code, \`[a-z]\`×6000 pasted, $(grouped "$generated") records" ranges paste "$run/ranges.txt"
    finish
    file=$(input long-cell "$cell_bytes")
    launch "$file"
    wait_idle
    custom_code
    measure 3 "Custom Code, \`y\`×1000+\`z\` pasted, one cell of $(grouped "$cell_bytes") \`y\`" near-miss-like paste "$run/near-miss-like.txt"
    finish
    launch "$file"
    wait_idle
    measure 3 "Grid FilterText, \`y\`×32,766+\`z\` pasted, the same cell" near-miss-text paste "$run/near-miss-text.txt"
    finish
    launch "$file"
    wait_idle
    custom_code
    measure 3 "Custom Code, 6,000 lists no two alike + \`z\` pasted, the same cell" distinct-lists paste "$run/distinct-lists.txt"
    finish
    for cell in one-emoji-cell emoji-cell; do
        file=$(input "$cell" "$cell_bytes")
        shown='`y`s with one emoji'
        [[ $cell == emoji-cell ]] && shown='`y` and an emoji in turn'
        launch "$file"
        wait_idle
        custom_code
        measure 3 "Custom Code, \`y?\`×16,383+\`z\` pasted, one cell of $(grouped "$cell_bytes") units, $shown" \
            "questions-$cell" paste "$run/questions-then-z.txt"
        finish
        launch "$file"
        wait_idle
        custom_code
        measure 3 "Custom Code, 6,000 lists no two alike + \`z\` pasted, the same cell" "distinct-lists-$cell" \
            paste "$run/distinct-lists.txt"
        finish
        launch "$file"
        wait_idle
        measure 3 "Grid FilterText, \`y\`×32,766+\`z\` pasted, the same cell" "near-miss-text-$cell" \
            paste "$run/near-miss-text.txt"
        finish
    done
    launch "$file"
    wait_idle
    measure 3 "Grid FilterText, \`zz\`+\`y😀\`×11,000 pasted and cut by the box inside a pair, the same cell" \
        cut-paste-text paste "$run/cut-paste.txt"
    finish
    launch "$file"
    wait_idle
    custom_code
    measure 3 "Custom Code, the same paste, the same cell" cut-paste-like paste "$run/cut-paste.txt"
    finish
fi

if wants empty; then
    file=$(input long-cell "$cell_bytes")
    launch "$file"
    wait_idle
    measure empty "choosing Custom Code, which refilters with an empty text, one cell of $(grouped "$cell_bytes") \`y\`" choose-custom custom_code
    finish
fi

if wants 4; then
    file=$(input late-problem $((5 * 1024 * 1024)))
    launch
    WAIT=outcome measure 4 "5 MiB file, a fourth field on line 1,000, Ctrl+O" late-problem open_file "$file"
    finish
fi

if wants 5; then
    file=$(input long-cell "$record_bytes")
    launch
    WAIT=outcome measure 5 "one record of one $(grouped "$record_bytes")-byte value, Ctrl+O" long-record open_file "$file"
    printf 'Id,Note\n1,short\n' >"$run/small.csv"
    WAIT=outcome measure 5 "then Ctrl+O of a small file, which lets the value go" after-long-record open_file "$run/small.csv"
    finish
    for after in 0.5 2 4; do
        launch
        measure 5 "Esc ${after} s into the load of the same value" "long-record-esc-$after" escape_during_load "$file" "$after"
        finish
    done
    file=$(input long-caption "$caption_bytes")
    launch
    WAIT=outcome measure 5 "a caption of $(grouped "$caption_bytes") bytes, Ctrl+O" long-caption open_file "$file"
    finish
fi

if wants 6; then
    mkdir -p "$run/full"
    if mount -t tmpfs -o size=64k tmpfs "$run/full" 2>/dev/null; then
        mounted=$run/full
        dd if=/dev/zero of="$run/full/filler" bs=4k 2>/dev/null || true
        launch
        CHECK="left $run/full/keep.csv" measure 6 "Ctrl+S of the sample onto a full 64 KB tmpfs" full-disk through_dialog ctrl+s "Save the shown records" "$run/full/keep.csv"
        finish
        umount "$mounted" && mounted=
    else
        rows+=("| 6 | Ctrl+S onto a full tmpfs | skipped: a tmpfs cannot be mounted here | – |")
    fi
fi

# On the command line, then typed into Ctrl+O's dialog, whose list of /proc
# froze the window for good where it read each file to tell its type: that
# step has 30 s at most.
if wants 7; then
    launch /proc/cpuinfo
    wait_idle
    old_title='' err_offset=0
    summary=$(mark)
    seen proc-file
    row 7 "/proc/cpuinfo, on the command line" "$result" "$summary"
    finish
    launch
    full_timeout=$step_timeout
    step_timeout=$((step_timeout < 30 ? step_timeout : 30))
    WAIT=outcome measure 7 "/proc/cpuinfo typed into Ctrl+O's dialog" proc-dialog open_file /proc/cpuinfo
    step_timeout=$full_timeout
    finish
fi

if wants 8; then
    name=$work/$'\e[2J'$'control\nname.csv'
    python3 "$here/hostile_inputs.py" control-name 0 "$name"
    launch "$name"
    wait_idle
    if grep -q $'\e' "$err"; then raw="a raw ESC on standard error"; else raw="no raw ESC on standard error"; fi
    old_title='' err_offset=0
    summary=$(mark)
    seen control-name "$raw, the message on $(wc -l <"$err") line(s)"
    row 8 "a file named ESC[2J…newline…, on the command line" "$result" "$summary"
    finish
fi

if wants 9; then
    launch
    custom_code
    measure 9 "Custom Code, a valid 50,000-character pattern pasted, cut inside a bracket" long-paste paste "$run/long-paste.txt"
    finish
fi

if wants 11; then
    file=$(input utf16-no-bom 1000)
    launch
    WAIT=outcome measure 11 "UTF-16 LE without a BOM, 1,000 records, Ctrl+O" utf16 open_file "$file"
    finish
fi

echo
echo "| item | hostile input | result seen | longest freeze |"
echo "|---|---|---|---|"
printf '%s\n' "${rows[@]}"
echo
echo "Screenshots of each step: $run"
