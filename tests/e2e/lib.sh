# Shared steps of the black-box tests: a virtual display, the real program started in a content
# folder, what the X server shows, and clicks where the layout rules put the controls.
# Expects SABOQ (the executable), SABOQ_LOCATE and SABOQ_TEST_FIXTURES in the environment.
# E2E_SIZE is the display's size, E2E_WM a window manager to run on it (none when empty), E2E_NAME
# the name the artefacts of a failed run are kept under (the script's name when empty).
set -euo pipefail

E2E_SIZE=${E2E_SIZE:-1024x768}
E2E_WM=${E2E_WM:-}
E2E_ARTIFACTS=${E2E_ARTIFACTS:-${TMPDIR:-/tmp}/saboq-e2e-artifacts}
e2e_name=${E2E_NAME:-$(basename "$0" .sh)}
e2e_work=$(mktemp -d)
# What a failed run leaves for a person to look at besides its last screenshot and the app log:
# the step screenshots and whatever a script puts here.
e2e_keep=$e2e_work/keep
mkdir -p "$e2e_keep"
# Qt warns on every start without one; the program and the locator keep nothing there.
if [[ -z ${XDG_RUNTIME_DIR:-} ]]; then
    export XDG_RUNTIME_DIR=$e2e_work/runtime
    mkdir -m 700 "$XDG_RUNTIME_DIR"
fi
e2e_xvfb=
e2e_wm=
e2e_app=
e2e_failed=1

e2e_cleanup() {
    # Only the latest run's artefacts: none once it has passed.
    rm -rf "$E2E_ARTIFACTS/$e2e_name-steps" "$E2E_ARTIFACTS/$e2e_name-failed.png" "$E2E_ARTIFACTS/$e2e_name-app.log"
    if [[ $e2e_failed -ne 0 && -n ${DISPLAY:-} ]]; then
        mkdir -p "$E2E_ARTIFACTS"
        import -window root "$E2E_ARTIFACTS/$e2e_name-failed.png" 2>/dev/null || true
        cp "$e2e_work/app.log" "$E2E_ARTIFACTS/$e2e_name-app.log" 2>/dev/null || true
        if [[ -n $(ls -A "$e2e_keep") ]]; then
            cp -r "$e2e_keep" "$E2E_ARTIFACTS/$e2e_name-steps"
        fi
        echo "artefacts of the failed run: $E2E_ARTIFACTS/$e2e_name-*" >&2
    fi
    [[ -n $e2e_app ]] && kill "$e2e_app" 2>/dev/null || true
    [[ -n $e2e_wm ]] && kill "$e2e_wm" 2>/dev/null || true
    [[ -n $e2e_xvfb ]] && kill "$e2e_xvfb" 2>/dev/null || true
    rm -rf "$e2e_work"
}
trap e2e_cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

start_display() {
    # Xvfb picks a free display itself and writes its number once it accepts clients: tests that
    # start at the same moment never share one. -noreset: otherwise the server resets whenever its
    # last client leaves, and a client connecting meanwhile (the window manager after xdpyinfo,
    # the program after the locator) is refused.
    Xvfb -displayfd 3 -screen 0 "${E2E_SIZE}x24" -nolisten tcp -noreset 3>"$e2e_work/display" >"$e2e_work/xvfb.log" 2>&1 &
    e2e_xvfb=$!
    for _ in $(seq 100); do
        if [[ -s $e2e_work/display ]]; then
            export DISPLAY=:$(head -n 1 "$e2e_work/display")
            if xdpyinfo >/dev/null 2>&1; then
                [[ -z $E2E_WM ]] || start_window_manager
                return 0
            fi
        fi
        kill -0 "$e2e_xvfb" 2>/dev/null || break
        sleep 0.1
    done
    cat "$e2e_work/xvfb.log" >&2
    fail "no virtual display could be started"
}

# start_window_manager: E2E_WM on the display, once it has taken charge of the root window.
start_window_manager() {
    case $E2E_WM in
    openbox) openbox --sm-disable >"$e2e_work/wm.log" 2>&1 & ;;
    *) fail "unknown window manager '$E2E_WM'" ;;
    esac
    e2e_wm=$!
    for _ in $(seq 50); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
        kill -0 "$e2e_wm" 2>/dev/null || break
        sleep 0.1
    done
    fail "the window manager $E2E_WM did not start: $(cat "$e2e_work/wm.log")"
}

# content_folder [no-basm] [no-preset]: a folder holding the opening clip and the primer's preset.
content_folder() {
    local folder=$e2e_work/content
    mkdir -p "$folder/Muallim(sound)/01.1"
    [[ " $* " == *" no-basm "* ]] || cp "$SABOQ_TEST_FIXTURES/audio/tone880.mp3" "$folder/Basm.mp3"
    [[ " $* " == *" no-preset "* ]] || cp "$SABOQ_TEST_FIXTURES/audio/tone440.mp3" "$folder/Muallim(sound)/01.1/01.03.mp3"
    echo "$folder"
}

# copy_program FOLDER: the program and the web engine's module beside it copied into FOLDER, as
# ./run lays them out; SABOQ names the copy from then on.
copy_program() {
    cp "$SABOQ" "$(dirname "$SABOQ")/saboq-webengine.so" "$1/" || fail "cannot copy the program into $1"
    SABOQ=$1/Saboq
}

# start_program FOLDER: starts the real executable with FOLDER as its current directory.
start_program() {
    (cd "$1" && exec env SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}" "$SABOQ") >"$e2e_work/app.log" 2>&1 &
    e2e_app=$!
}

# expect_exit CODE: waits for the program to end and checks its exit code.
expect_exit() {
    local status=0
    for _ in $(seq 100); do kill -0 "$e2e_app" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$e2e_app" 2>/dev/null && fail "the program did not end"
    wait "$e2e_app" || status=$?
    e2e_app=
    [[ $status == "$1" ]] || fail "the program ended with exit code $status, expected $1"
}

# The screens that are on the display, by name, in stacking order.
visible_screens() {
    local w
    for w in $(xdotool search --onlyvisible --name '^Saboq$' 2>/dev/null); do
        xprop -id "$w" WM_WINDOW_ROLE 2>/dev/null | sed -n 's/.*= "\(Form[0-9]\)"/\1/p'
    done | sort | tr '\n' ' ' | sed 's/ $//'
}

# Windows that are not screens: message boxes, by title.
visible_boxes() {
    local w
    for w in $(xdotool search --onlyvisible --name '.' 2>/dev/null); do
        xprop -id "$w" WM_WINDOW_ROLE 2>/dev/null | grep -q 'Form[0-9]' && continue
        xdotool getwindowname "$w"
    done | grep -v -e '^Qt' -e '^$' | sort | tr '\n' ' ' | sed 's/ $//' || true
}

# wait_for CMD EXPECTED SECONDS: polls until CMD prints EXPECTED.
wait_for() {
    local got=
    for _ in $(seq $(($3 * 10))); do
        got=$($1)
        [[ $got == "$2" ]] && return 0
        sleep 0.1
    done
    fail "$1 shows '$got', expected '$2'"
}

# locate [--rect] SIZE SCREEN/CONTROL: the control's centre (or rectangle: left top width height)
# on a display of that size, as the layout rules place it.
locate() {
    local key="$*" found
    found=$(awk -v key="$key" -F '\t' '$1 == key {print $2; exit}' "$e2e_work/locations" 2>/dev/null)
    if [[ -n $found ]]; then
        echo "$found"
    else
        (cd "$e2e_work/content" 2>/dev/null && "$SABOQ_LOCATE" "$@") || fail "cannot locate ${*: -1}"
    fi
}

# prelocate [--rect] SIZE SCREEN/CONTROL...: locates many controls at once, for later locate calls;
# the locator builds every screen at each start.
prelocate() {
    local option=
    [[ $1 == --rect ]] && { option=$1; shift; }
    local size=$1
    shift
    local lines
    mapfile -t lines < <(cd "$e2e_work/content" && "$SABOQ_LOCATE" $option "$size" "$@")
    [[ ${#lines[@]} == $# ]] || fail "cannot locate all of $*"
    local i
    for i in "${!lines[@]}"; do
        local query=$((i + 1))
        printf '%s\t%s\n' "${option:+$option }$size ${!query}" "${lines[i]}" >>"$e2e_work/locations"
    done
}

# click SCREEN/CONTROL: a left click at the control's centre, as the layout rules place it.
click() {
    local xy
    xy=$(locate "$E2E_SIZE" "$1")
    xdotool mousemove $xy click 1
}

# move SCREEN/CONTROL: the pointer to the control's centre, no click.
move() {
    local xy
    xy=$(locate "$E2E_SIZE" "$1")
    xdotool mousemove $xy
}

# shot NAME: a screenshot of the display, numbered in the order of the steps; prints its path.
shot() {
    # Counted from the files: scripts take shots inside command substitutions too.
    local file
    file=$(printf '%s/%02d-%s.png' "$e2e_keep" $(($(find "$e2e_keep" -name '*.png' | wc -l) + 1)) "$1")
    import -window root "$file" || fail "no screenshot $1"
    echo "$file"
}

# colour SHOT LEFT TOP [WIDTH HEIGHT]: the mean colour of the area as 'R G B' (0 to 255), then the
# largest standard deviation of a channel (0 to 255): near 0 on a plain area.
colour() {
    convert "$1" -crop "${4:-1}x${5:-1}+$2+$3" +repage -format \
        '%[fx:round(255*mean.r)] %[fx:round(255*mean.g)] %[fx:round(255*mean.b)] %[fx:round(255*max(standard_deviation.r,max(standard_deviation.g,standard_deviation.b)))]\n' info:
}

# near 'R G B' 'R G B' [TOLERANCE]: whether two colours differ by at most TOLERANCE (8) per channel.
near() {
    local a b
    read -ra a <<<"$1"
    read -ra b <<<"$2"
    local i
    for i in 0 1 2; do
        (( ${a[i]} - ${b[i]} <= ${3:-8} && ${b[i]} - ${a[i]} <= ${3:-8} )) || return 1
    done
}

# box_window TITLE: the id of the visible message box with that title.
box_window() {
    local w
    for w in $(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null); do
        xprop -id "$w" WM_WINDOW_ROLE 2>/dev/null | grep -q 'Form[0-9]' || { echo "$w"; return 0; }
    done
}

# dismiss_box TITLE: presses the OK button of the message box with that title.
dismiss_box() {
    local w
    for _ in 1 2 3 4 5; do
        w=$(box_window "$1")
        [[ -n $w ]] || return 0
        # Keys sent to a given window are synthetic and ignored by the toolkit: focus it and type.
        # A screen that is being shown may take the focus back meanwhile, hence the retries.
        xdotool windowfocus "$w" 2>/dev/null || true
        sleep 0.2
        xdotool key Return
        sleep 0.3
    done
    [[ -z $(box_window "$1") ]] || fail "the box '$1' could not be dismissed"
}

passed() {
    e2e_failed=0
    echo "PASS: $e2e_name"
}
