# Shared steps of the black-box tests: a virtual display, the real program started in a content
# folder, what the X server shows, and clicks where the layout rules put the controls.
# Expects SABOQ (the executable), SABOQ_LOCATE and SABOQ_TEST_FIXTURES in the environment.
set -euo pipefail

E2E_SIZE=${E2E_SIZE:-1024x768}
E2E_ARTIFACTS=${E2E_ARTIFACTS:-${TMPDIR:-/tmp}/saboq-e2e-artifacts}
e2e_name=$(basename "$0" .sh)
e2e_work=$(mktemp -d)
e2e_xvfb=
e2e_app=
e2e_failed=1

e2e_cleanup() {
    if [[ $e2e_failed -ne 0 && -n ${DISPLAY:-} ]]; then
        mkdir -p "$E2E_ARTIFACTS"
        import -window root "$E2E_ARTIFACTS/$e2e_name-failed.png" 2>/dev/null || true
        cp "$e2e_work/app.log" "$E2E_ARTIFACTS/$e2e_name-app.log" 2>/dev/null || true
        echo "artefacts of the failed run: $E2E_ARTIFACTS/$e2e_name-*" >&2
    fi
    [[ -n $e2e_app ]] && kill "$e2e_app" 2>/dev/null || true
    [[ -n $e2e_xvfb ]] && kill "$e2e_xvfb" 2>/dev/null || true
    rm -rf "$e2e_work"
}
trap e2e_cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

start_display() {
    local n
    for n in $(seq 0 50); do
        local d=$((100 + (RANDOM % 800)))
        [[ -e /tmp/.X11-unix/X$d || -e /tmp/.X$d-lock ]] && continue
        Xvfb ":$d" -screen 0 "${E2E_SIZE}x24" -nolisten tcp >"$e2e_work/xvfb.log" 2>&1 &
        e2e_xvfb=$!
        export DISPLAY=:$d
        for _ in $(seq 50); do
            xdpyinfo >/dev/null 2>&1 && return 0
            kill -0 "$e2e_xvfb" 2>/dev/null || break
            sleep 0.1
        done
    done
    fail "no virtual display could be started"
}

# content_folder [no-basm] [no-preset]: a folder holding the opening clip and the primer's preset.
content_folder() {
    local folder=$e2e_work/content
    mkdir -p "$folder/Muallim(sound)/01.1"
    [[ " $* " == *" no-basm "* ]] || cp "$SABOQ_TEST_FIXTURES/audio/tone880.mp3" "$folder/Basm.mp3"
    [[ " $* " == *" no-preset "* ]] || cp "$SABOQ_TEST_FIXTURES/audio/tone440.mp3" "$folder/Muallim(sound)/01.1/01.03.mp3"
    echo "$folder"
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

# click SCREEN/CONTROL: a left click at the control's centre, as the layout rules place it.
click() {
    local xy
    xy=$(cd "$e2e_work/content" 2>/dev/null && "$SABOQ_LOCATE" "$E2E_SIZE" "$1") || fail "cannot locate $1"
    xdotool mousemove $xy click 1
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
