#!/usr/bin/env bash
# A learner's whole session in one run of the real program, seen and heard as a person would: the
# splash with its opening clip, then the menu alone; every course and back; in the primer a page,
# the outline under the pointer, two hotspots each heard playing its own clip, a missing page's
# error box and the next page after it, the cover again on return; a chapter and a lesson of the
# document courses in their own colours, and their covers on return; the exit mark, exit code 0
# and silence at the end. Every clip is a pure tone of its own, told apart in SDL's disk recording.
# Expects SABOQ_TONECHECK besides what lib.sh needs; E2E_SIZE and E2E_WM choose the display.
source "$(dirname "$0")/lib.sh"

folder=$(content_folder)
source "$(dirname "$0")/sound.sh"

primer_tones "$folder"

# Pages 01.1 and 01.2 in plain colours; 04.1 (lesson 12) is missing.
page_011="20 30 90"
page_012="120 20 20"
mkdir -p "$folder/Images/Muallim"
convert -size 430x270 "xc:rgb(${page_011// /,})" -quality 95 "$folder/Images/Muallim/01.1.jpeg"
convert -size 430x270 "xc:rgb(${page_012// /,})" -quality 95 "$folder/Images/Muallim/01.2.jpeg"

# Tajwid chapter 7 (a name with spaces and an ampersand) and reading lesson 30, each a plain colour.
document() {
    mkdir -p "$(dirname "$2")"
    printf '<!DOCTYPE html><html><body style="margin:0;background:rgb(%s)"></body></html>\n' "${1// /,}" >"$2"
}
chapter_7="200 40 160"
lesson_30="240 160 0"
document "$chapter_7" "$folder/HTML/Tajwid/07.Qir. & Tajw. ilmi.htm"
document "$lesson_30" "$folder/HTML/Mabda-ul-qiroat1/30.htm"

# Documents resolve against the executable's own folder, which the program takes from its real
# file: a copy, not a link, beside the content.
copy_program "$folder"

# The one visible screen covers the display exactly, also where a window manager places it.
expect_covers_display() {
    local w geometry
    w=$(xdotool search --onlyvisible --name '^Saboq$' 2>/dev/null | head -n1)
    geometry=$(xwininfo -id "$w" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
        /^  Width/ {w=$NF} /^  Height/ {h=$NF} END {print x "," y " " w "x" h}')
    [[ $geometry == "0,0 $E2E_SIZE" ]] || fail "$(visible_screens) stands at $geometry on a $E2E_SIZE display"
    # A window manager that has taken the screen in says so, and gives it no frame.
    if [[ -n $E2E_WM ]]; then
        xprop -id "$w" _NET_FRAME_EXTENTS | grep -q '= 0, 0, 0, 0$' ||
            fail "$E2E_WM does not hold $(visible_screens) frameless: $(xprop -id "$w" _NET_FRAME_EXTENTS)"
    fi
}

# show SCREEN: waits until SCREEN alone is on the display, with no box, and takes its screenshot.
show() {
    wait_for visible_screens "$1" 10
    [[ -z $(visible_boxes) ]] || fail "unexpected box over $1: $(visible_boxes)"
    expect_covers_display
    shot "$2"
}

# rect SCREEN/CONTROL: its rectangle on the display, as 'LEFT TOP WIDTH HEIGHT'.
rect() { locate --rect "$E2E_SIZE" "$1"; }
# The middle half of a rectangle: plain over a document or page, clear of edges and outlines.
inner() {
    local l t w h
    read -r l t w h <<<"$1"
    echo $((l + w / 4)) $((t + h / 4)) $((w / 2)) $((h / 2))
}

# expect_plain SCREEN/PANEL 'R G B' WHAT SECONDS: waits until the middle of the panel is that colour.
expect_plain() {
    local area got=
    area=$(inner "$(rect "$1")")
    for _ in $(seq $(($4 * 5))); do
        got=$(colour "$(shot "$3")" $area)
        near "${got% *}" "$2" && (( ${got##* } <= 4 )) && return 0
        sleep 0.2
    done
    fail "$3: the middle of $1 is '$got' (mean R G B, deviation), expected plain '$2'"
}

# span SHOT ROW|COLUMN N 'R G B': the first and last position along that row or column of the
# display where the screenshot shows the colour, or "nowhere".
span() {
    local crop width height
    read -r width height <<<"${E2E_SIZE/x/ }"
    [[ $2 == row ]] && crop="${width}x1+0+$3" || crop="1x${height}+$3+0"
    convert "$1" -crop "$crop" +repage -depth 8 txt:- | awk -v want="$4" -v axis="$2" -F '[,:() ]+' '
        BEGIN { split(want, c, " ") }
        /^[0-9]/ {
            at = axis == "row" ? $1 : $2
            if ((($3 - c[1]) ^ 2) <= 64 && (($4 - c[2]) ^ 2) <= 64 && (($5 - c[3]) ^ 2) <= 64) {
                if (first == "") first = at
                last = at
            }
        }
        END { print first == "" ? "nowhere" : first " " last }'
}

# steady SCREEN NAME AREA: SCREEN's screenshot once two in a row agree over the area.
steady() {
    local last now differing
    last=$(show "$1" "$2-0")
    for i in $(seq 25); do
        sleep 0.2
        now=$(show "$1" "$2-$i")
        differing=$(compare -metric AE -fuzz 2% -extract "$(awk '{print $3 "x" $4 "+" $1 "+" $2}' <<<"$3")" \
            "$last" "$now" null: 2>&1) || true
        [[ $differing == 0 ]] && break
        last=$now
    done
    echo "$now"
}

# same_area SHOT SCREEN NAME AREA WHAT: SCREEN, once alone on the display, comes to agree with SHOT
# over the area within a few seconds: being mapped is not yet being painted on a busy machine.
same_area() {
    local differing
    for _ in $(seq 25); do
        differing=$(compare -metric AE -fuzz 2% -extract "$(awk '{print $3 "x" $4 "+" $1 "+" $2}' <<<"$4")" \
            "$1" "$(show "$2" "$3")" null: 2>&1) || true
        [[ $differing == 0 ]] && return 0
        sleep 0.2
    done
    fail "$5: $differing pixels differ"
}

prelocate "$E2E_SIZE" Form2/SpeedButton{1,2,3,4,5,8} Form{3,4,5,6,7}/Qaytish Form3/B{01,02,12} \
    Form3/Panel3:{8,9} Form4/b007 Form5/b030 Form5/Chiqish
prelocate --rect "$E2E_SIZE" Form2/SpeedButton{1,2,3,4,5,8} Form3/Panel{1,3,4} Form3/Panel3:{8,9} \
    Form4/Panel{2,9} Form5/Panel{2,33}
# Every click trusts the locator, which shares the layout code with the program: it must place the
# menu's buttons (1, 2, 3, 4, 5, 8) where the centre-proportional rule does, worked out by hand
# (at 1024 x 768 the rules' own example).
case $E2E_SIZE in
1024x768) menu="34,694 257,210 406,425 594,210 669,425 149,425 " ;;
1920x1080) menu="73,979 557,311 836,614 1188,311 1338,614 353,614 " ;;
*) menu= ;;
esac
if [[ -n $menu ]]; then
    located=$(for b in 1 2 3 4 5 8; do locate --rect "$E2E_SIZE" Form2/SpeedButton$b; done | awk '{printf "%s,%s ", $1, $2}')
    [[ $located == "$menu" ]] || fail "the locator places the menu at $located, the layout rules at $menu"
fi

export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$recording
start_display
start_program "$folder"

# 1. The splash alone with its clip, the menu alone about 4000 ms later.
wait_for visible_screens "Form1" 15
started=$(date +%s%N)
expect_covers_display
shot splash >/dev/null
wait_for visible_screens "Form2" 8
elapsed=$((($(date +%s%N) - started) / 1000000))
(( elapsed >= 3500 && elapsed <= 5500 )) || fail "the menu came $elapsed ms after the splash"
at_menu=$(mark)
show Form2 menu >/dev/null
expect_heard 0 "$at_menu" "$basm_tone" "the splash"

# 2. Every course from the menu and back: one screen at every step.
for course in "SpeedButton2 Form3" "SpeedButton4 Form4" "SpeedButton8 Form5" "SpeedButton3 Form6" \
    "SpeedButton5 Form7"; do
    read -r button screen <<<"$course"
    click "Form2/$button"
    show "$screen" "$screen" >/dev/null
    click "$screen/Qaytish"
    show Form2 "menu-from-$screen" >/dev/null
done

# 3. The primer: its cover, then page 01.1.
click Form2/SpeedButton2
cover=$(rect Form3/Panel1)
primer_cover=$(steady Form3 primer-cover "$cover")
click Form3/B01
expect_plain Form3/Panel3 "$page_011" page-01.1 5
[[ -z $(visible_boxes) ]] || fail "a box came with page 01.1: $(visible_boxes)"
page=$(shot page-01.1)
# Seen on the display, whatever the locator says: the page keeps the margins of its panel to the
# screen's edges (154 left, 32 top, 150 right, the 165 of the navigation bar below) and fills
# the panel inside its one-pixel edge.
read -r width height <<<"${E2E_SIZE/x/ }"
[[ $(span "$page" row $((height / 2)) "$page_011") == "155 $((width - 152))" ]] ||
    fail "page 01.1 spans columns $(span "$page" row $((height / 2)) "$page_011") on the display"
[[ $(span "$page" column $((width / 3)) "$page_011") == "33 $((height - 167))" ]] ||
    fail "page 01.1 spans rows $(span "$page" column $((width / 3)) "$page_011") on the display"

# The outline: drawn round hotspot 8 of the page once the pointer rests on it, round no other.
read -r l t w h <<<"$(rect Form3/Panel3:8)"
read -r l9 t9 w9 _ <<<"$(rect Form3/Panel3:9)"
edges() {
    echo "$(colour "$1" $((l + w / 2)) "$t")|$(colour "$1" "$l" $((t + h / 2)))|"
    echo "$(colour "$1" $((l + w / 2)) $((t + h - 1)))|$(colour "$1" $((l + w - 1)) $((t + h / 2)))|"
    echo "$(colour "$1" $((l + w / 2)) $((t + h / 4)))|$(colour "$1" $((l9 + w9 / 2)) "$t9")"
}
IFS='|' read -ra before <<<"$(edges "$page" | tr -d '\n')"
for c in "${before[@]}"; do
    near "${c% *}" "$page_011" || fail "hotspot 8 shows before the pointer is on it: ${before[*]}"
done
move Form3/Panel3:8
for _ in $(seq 25); do
    hover=$(shot hotspot-8-under-pointer)
    IFS='|' read -ra after <<<"$(edges "$hover" | tr -d '\n')"
    near "${after[0]% *}" "255 255 255" && break
    sleep 0.2
done
near "${after[0]% *}" "255 255 255" && near "${after[1]% *}" "255 255 255" ||
    fail "no light upper and left edge on hotspot 8 under the pointer: ${after[*]:0:2}"
near "${after[2]% *}" "160 160 160" && near "${after[3]% *}" "160 160 160" ||
    fail "no dark lower and right edge on hotspot 8 under the pointer: ${after[*]:2:2}"
near "${after[4]% *}" "$page_011" || fail "the inside of hotspot 8 changed under the pointer: ${after[4]}"
near "${after[5]% *}" "$page_011" || fail "hotspot 9 shows an outline with the pointer on 8: ${after[5]}"

# Hotspots 8 and 9, one after the other: each heard playing its own clip, nothing else.
before_clicks=$(mark)
expect_heard "$at_menu" "$before_clicks" "" "from the menu to the first hotspot"
xdotool click 1
at_nine=$(wait_heard "$before_clicks" "$(tone_of_clip 8)" 5 "after the click on hotspot 8 (clip 01.08)")
click Form3/Panel3:9
after_clicks=$(wait_heard "$at_nine" "$(tone_of_clip 9)" 5 "after the click on hotspot 9 (clip 01.09)")
shot hotspot-9-clicked >/dev/null
[[ -z $(visible_boxes) ]] || fail "a box came with the hotspots: $(visible_boxes)"

# A page whose picture is missing: the error box over the page on show; dismissed, the next
# good lesson shows its page.
click Form3/B12
wait_for visible_boxes "Saboq" 5
shot missing-page-box >/dev/null
[[ $(visible_screens) == Form3 ]] || fail "the error box came with screens '$(visible_screens)'"
dismiss_box Saboq
wait_for visible_boxes "" 3
expect_plain Form3/Panel3 "$page_011" page-01.1-after-the-box 3
click Form3/B02
expect_plain Form3/Panel4 "$page_012" page-01.2 5

# Back to the menu and in again: the cover, as at the first visit.
click Form3/Qaytish
show Form2 menu-from-page >/dev/null
click Form2/SpeedButton2
same_area "$primer_cover" Form3 primer-cover-again "$cover" "the primer's cover on the second visit"

# 4. A Tajwid chapter and a reading lesson in their own colours; each screen's cover on return.
documents() {
    local menu_button=$1 screen=$2 lesson=$3 panel=$4 colour=$5 name=$6 first area
    click "Form2/$menu_button"
    area=$(rect "$screen/Panel2")
    first=$(steady "$screen" "$name-cover" "$area")
    click "$screen/$lesson"
    expect_plain "$screen/$panel" "$colour" "$name-$lesson" 15
    [[ $(visible_screens) == "$screen" && -z $(visible_boxes) ]] ||
        fail "$name $lesson: screens '$(visible_screens)', boxes '$(visible_boxes)'"
    click "$screen/Qaytish"
    show Form2 "menu-from-$screen" >/dev/null
    click "Form2/$menu_button"
    same_area "$first" "$screen" "$name-cover-again" "$area" "the $name cover on the second visit"
}
click Form3/Qaytish
show Form2 menu-from-primer >/dev/null
documents SpeedButton4 Form4 b007 Panel9 "$chapter_7" tajwid
click Form4/Qaytish
show Form2 menu-from-tajwid >/dev/null
documents SpeedButton8 Form5 b030 Panel33 "$lesson_30" reading

# 5. The exit mark: exit code 0; nothing sounded after the hotspots, silence at the end.
click Form5/Chiqish
expect_exit 0
end=$(mark)
expect_heard "$after_clicks" "$end" "" "after the hotspots"
expect_heard $((end - rate * channels * 4 / 2)) "$end" "" "the last half second"
expect_heard 0 "$end" "$basm_tone $(tone_of_clip 8) $(tone_of_clip 9)" "the whole session"
passed
