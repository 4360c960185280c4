#!/usr/bin/env bash
# Without "Basm.mp3": one error box over the silent splash; the menu still comes 4000 ms after
# the splash, in front of nothing that could hide the box; dismissing the box brings no second one.
source "$(dirname "$0")/lib.sh"
start_display
folder=$(content_folder no-basm)

# The box left open: the menu comes anyway and the box stays on top of it.
start_program "$folder"
wait_for visible_screens "Form1" 10
wait_for visible_boxes "Saboq" 3
wait_for visible_screens "Form2" 6
[[ $(visible_boxes) == Saboq ]] || fail "the error box went away with the splash"
top=$(xdotool search --onlyvisible --name '^Saboq$' | tail -1)
xprop -id "$top" WM_WINDOW_ROLE 2>/dev/null | grep -q Form && fail "the menu lies above the error box"
dismiss_box Saboq
wait_for visible_boxes "" 3
click Form2/SpeedButton1
expect_exit 0

# The box dismissed at once: no second box, and the menu still comes at 4 s.
start_program "$folder"
wait_for visible_boxes "Saboq" 10
dismiss_box Saboq
sleep 1
[[ -z $(visible_boxes) ]] || fail "a second box came: $(visible_boxes)"
[[ $(visible_screens) == Form1 ]] || fail "the splash did not stay"
wait_for visible_screens "Form2" 5
[[ -z $(visible_boxes) ]] || fail "a box came with the menu"
click Form2/SpeedButton1
expect_exit 0
passed
