#!/usr/bin/env bash
# The back and exit marks of the five course screens answer where they are drawn: the marks are
# found in a screenshot of each screen, not asked of the locator; the pointer resting on a mark's
# centre raises the frame of a button of its design size round that centre, a click there on the
# back mark shows the menu, and one on the exit mark ends the program with exit code 0.
# E2E_SIZE chooses the display.
source "$(dirname "$0")/lib.sh"

folder=$(content_folder)
read -r width height <<<"${E2E_SIZE/x/ }"
courses=("SpeedButton2 Form3" "SpeedButton4 Form4" "SpeedButton8 Form5" "SpeedButton3 Form6" "SpeedButton5 Form7")
prelocate "$E2E_SIZE" Form2/SpeedButton{2,3,4,5,8}

# marks SHOT: the centres of the back and the exit mark as 'X Y X Y': the mean of the dark grey
# pixels of each oval, in the eighth of the strip at each end, above the frieze (dark, but
# coloured) along the strip's lower edge. The strip fills the navigation bar, 165 high, inside
# its one-pixel border.
marks() {
    local top=$((height - 164)) rows=$((163 * 3 / 4)) band=$((width / 8))
    convert "$1" -crop "${width}x${rows}+0+${top}" +repage -depth 8 txt:- |
        awk -F '[,:() ]+' -v top="$top" -v band="$band" -v width="$width" '
        /^[0-9]/ {
            x = $1; r = $3; g = $4; b = $5
            if (x >= band && x < width - band) next
            high = r; if (g > high) high = g; if (b > high) high = b
            low = r; if (g < low) low = g; if (b < low) low = b
            if (high >= 100 || high - low >= 24) next
            side = x < band ? 0 : 1
            n[side]++; sx[side] += x + 0.5; sy[side] += $2 + 0.5
        }
        END {
            if (!n[0] || !n[1]) { print "none"; exit }
            printf "%d %d %d %d\n", sx[0] / n[0], top + sy[0] / n[0], sx[1] / n[1], top + sy[1] / n[1]
        }'
}

# changed SHOT SHOT: the bounding box of what differs between two screenshots, as 'W H X Y', or
# nothing when they agree.
changed() {
    convert "$1" "$2" -compose difference -composite -colorspace gray -threshold 4% \
        -format '%@' info: | awk -F '[x+]' '$1 > 0 && $1 < '"$width"' {print $1, $2, $3, $4}'
}

# expect_frame SCREEN WHAT X Y 'W H': the pointer on X,Y raises a frame of that size round it.
expect_frame() {
    local before box w h x y
    xdotool mousemove 1 1
    sleep 0.3
    before=$(shot "$1-$2-before")
    xdotool mousemove "$3" "$4"
    for _ in $(seq 25); do
        box=$(changed "$before" "$(shot "$1-$2-hover")")
        [[ -n $box ]] && break
        sleep 0.2
    done
    [[ -n $box ]] || fail "$1: no frame with the pointer on the $2 mark at $3,$4"
    read -r w h x y <<<"$box"
    [[ "$w $h" == "$5" ]] || fail "$1: the frame under the pointer on the $2 mark is ${w}x$h at $x,$y, expected $5"
    (( x <= $3 && $3 < x + w && y <= $4 && $4 < y + h )) ||
        fail "$1: the frame at $x,$y ${w}x$h does not hold the $2 mark's centre $3,$4"
    echo "$1 $2 mark at $3,$4: frame ${w}x$h at $x,$y"
}

# visit BUTTON SCREEN: from the menu to SCREEN; prints its marks' centres.
visit() {
    local at
    click "Form2/$1"
    wait_for visible_screens "$2" 10
    xdotool mousemove 1 1
    sleep 0.3
    at=$(marks "$(shot "$2")")
    [[ $at != none ]] || fail "$2: no back or exit mark on the display"
    echo "$at"
}

start_display
start_program "$folder"
wait_for visible_screens "Form2" 15

# Every course screen: both frames, then the back mark back to the menu; the last one's exit mark.
for course in "${courses[@]}"; do
    read -r button screen <<<"$course"
    read -r bx by ex ey <<<"$(visit "$button" "$screen")"
    [[ $screen == Form3 ]] && exit_size="29 36" || exit_size="28 35"
    expect_frame "$screen" back "$bx" "$by" "28 41"
    expect_frame "$screen" exit "$ex" "$ey" "$exit_size"
    if [[ $screen == Form7 ]]; then
        xdotool mousemove "$ex" "$ey" click 1
        expect_exit 0
    else
        xdotool mousemove "$bx" "$by" click 1
        wait_for visible_screens "Form2" 5
    fi
done

# The exit mark of each of the others, one run each.
for course in "${courses[@]:0:4}"; do
    read -r button screen <<<"$course"
    start_program "$folder"
    wait_for visible_screens "Form2" 15
    read -r _ _ ex ey <<<"$(visit "$button" "$screen")"
    xdotool mousemove "$ex" "$ey" click 1
    expect_exit 0
done
passed
