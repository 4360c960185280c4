#!/usr/bin/env bash
# Start-up of the real program: the failure box and exit code 1 without the preset clip; the
# splash alone, the menu 4000 ms later, and exit code 0 from the menu's exit mark.
source "$(dirname "$0")/lib.sh"
start_display

# Started where the preset clip is missing: the start-up failure box, no screen, exit code 1.
folder=$(content_folder no-preset)
start_program "$folder"
wait_for visible_boxes "Application Error" 10
[[ -z $(visible_screens) ]] || fail "a screen is shown after a failed start-up"
dismiss_box "Application Error"
expect_exit 1

# Started from a complete folder: the splash alone, then the menu alone.
rm -rf "$folder"
folder=$(content_folder)
start_program "$folder"
wait_for visible_screens "Form1" 10
started=$(date +%s%N)
sleep 3
[[ $(visible_screens) == Form1 ]] || fail "the splash gave way too early"
wait_for visible_screens "Form2" 3
elapsed=$((($(date +%s%N) - started) / 1000000))
(( elapsed >= 3500 && elapsed <= 5500 )) || fail "the menu came after $elapsed ms"
[[ -z $(visible_boxes) ]] || fail "unexpected box: $(visible_boxes)"
click Form2/SpeedButton1
expect_exit 0
passed
