#!/usr/bin/env bash
# A content folder's own hotspot geometry in the real program: with Images/Muallim/hotspots.tsv
# moving page 01.1's hotspot 7 to the right, a click at its new place is heard playing clip 01.07
# and a click at its old place plays nothing; with a file that breaks a rule, start-up stops with
# the "Application Error" box and exit code 1, no screen shown.
# Expects SABOQ_TONECHECK and SABOQ_HOTSPOTS (the built-in table) besides what lib.sh needs.
source "$(dirname "$0")/lib.sh"

folder=$(content_folder)
source "$(dirname "$0")/sound.sh"

primer_tones "$folder"
mkdir -p "$folder/Images/Muallim"
convert -size 430x270 "xc:rgb(20,30,90)" -quality 95 "$folder/Images/Muallim/01.1.jpeg"

# Hotspot 7 of page 01.1 (Panel3) where the built-in geometry puts it, then 71 to the right.
read -r old_left old_top old_width old_height <<<"$(locate --rect "$E2E_SIZE" Form3/Panel3:7)"
grep -q $'^01.1\t7\t279\t162\t55\t97\t' "$SABOQ_HOTSPOTS" || fail "page 01.1's hotspot 7 is not where this test expects it"
sed $'s/^01.1\t7\t279\t/01.1\t7\t350\t/' "$SABOQ_HOTSPOTS" >"$folder/Images/Muallim/hotspots.tsv"
read -r new_left new_top new_width new_height <<<"$(locate --rect "$E2E_SIZE" Form3/Panel3:7)"
((new_left >= old_left + old_width && new_top == old_top)) ||
    fail "the locator puts the moved hotspot at $new_left $new_top, the built-in one at $old_left $old_top"
old_centre="$((old_left + old_width / 2)) $((old_top + old_height / 2))"
new_centre="$((new_left + new_width / 2)) $((new_top + new_height / 2))"
prelocate "$E2E_SIZE" Form2/SpeedButton2 Form3/B01 Form3/SpeedButton2

export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$recording
start_display
start_program "$folder"
wait_for visible_screens "Form2" 15
[[ -z $(visible_boxes) ]] || fail "a box came with the folder's geometry: $(visible_boxes)"
click Form2/SpeedButton2
wait_for visible_screens "Form3" 5
click Form3/B01
sleep 1
shot page-01.1 >/dev/null

before=$(mark)
xdotool mousemove $old_centre click 1
sleep 1.5
expect_heard "$before" "$(mark)" "" "a click at the old place of hotspot 7"
at_new=$(mark)
xdotool mousemove $new_centre click 1
wait_heard "$at_new" "$(tone_of_clip 7)" 5 "a click at the new place of hotspot 7 (clip 01.07)" >/dev/null
[[ -z $(visible_boxes) ]] || fail "a box came with the clicks: $(visible_boxes)"
click Form3/SpeedButton2
expect_exit 0

# One hotspot of page 04.1 gone: the box, no screen, exit code 1.
grep -v $'^04.1\t26\t' "$SABOQ_HOTSPOTS" >"$folder/Images/Muallim/hotspots.tsv"
start_program "$folder"
wait_for visible_boxes "Application Error" 10
shot broken-geometry-box >/dev/null
[[ -z $(visible_screens) ]] || fail "a screen is shown after the broken geometry: $(visible_screens)"
dismiss_box "Application Error"
expect_exit 1
passed
