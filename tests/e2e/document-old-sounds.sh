#!/usr/bin/env bash
# Chapters written for the old engine sound as they did there: a background sound on load with
# nothing shown; an embedded player and the old platform's media player object (both its class
# ids) on load where told to, with controls at the size the author gave, which play again when
# clicked; the same without autostart only when clicked; a plain link to a clip when clicked. What
# the web engine plays is recorded from a PulseAudio null sink of the test's own.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/sound.sh"
start_display
folder=$(content_folder)
chapters=$folder/HTML/Tajwid
mkdir -p "$chapters"

background="40 40 200"
# The players stand at this offset in the document, and are this large where the author says so.
margin=20
width=300
height=45
wmp7=CLSID:6BF52A52-394A-11d3-B153-00C04F79FAA6
wmp6=clsid:22d6f312-b0f6-11d0-94ab-0080c74c7e95
# One chapter for each form, in the order of the Tajwid screen's first lesson buttons:
# name|tone|sounds on load|shows a control|the chapter's body
forms=(
    "bgsound|500|yes|no|<bgsound src=\"t.mp3\">"
    "embed|700|yes|yes|<embed src=\"t.mp3\" autostart=\"true\" width=\"$width\" height=\"$height\">"
    "object|900|yes|yes|<object classid=\"$wmp7\" width=\"$width\" height=\"$height\"><param name=\"URL\" value=\"t.mp3\"><param name=\"autoStart\" value=\"true\"></object>"
    "old object|1100|yes|yes|<OBJECT CLASSID=\"$wmp6\" WIDTH=$width HEIGHT=$height><PARAM NAME=\"FileName\" VALUE=\"t.mp3\"><PARAM NAME=\"AutoStart\" VALUE=\"1\"><EMBED SRC=\"t.mp3\" AUTOSTART=\"true\" WIDTH=$width HEIGHT=$height></EMBED></OBJECT>"
    "embed, no autostart|1300|no|yes|<embed src=\"t.mp3\" width=\"$width\" height=\"$height\">"
    "object, no autostart|1500|no|yes|<object classid=\"$wmp7\" width=\"$width\" height=\"$height\"><param name=\"URL\" value=\"t.mp3\"></object>"
    "link|1700|no|no|<a href=\"t.mp3\" style=\"position:fixed;inset:0\"></a>"
)
names=(01.Kirish "02.Quron haqida" "03.Quron faz.ri" 04.Tilow.odobi 05.Tilow.tartibi "06.Sahih qir." "07.Qir. & Tajw. ilmi")
tones=
for i in "${!forms[@]}"; do
    IFS='|' read -r _ tone _ _ body <<<"${forms[i]}"
    tones+=${tones:+,}$tone
    # Each chapter's clip beside it, named by the chapter's number.
    tone "$tone" 0.5 "$chapters/$i.mp3"
    printf '<html><head><title>%s</title></head><body style="margin:%dpx;background:rgb(%s)">%s</body></html>\n' \
        "$i" $margin "${background// /,}" "${body//t.mp3/$i.mp3}" >"$chapters/${names[i]}.htm"
done
copy_program "$folder"

record_sound_server recorder

prelocate --rect "$E2E_SIZE" Form4/Panel3
prelocate "$E2E_SIZE" Form2/SpeedButton4 Form4/Chiqish Form4/b00{1,2,3,4,5,6,7}
start_program "$folder"
wait_for visible_screens "Form2" 15
click Form2/SpeedButton4
wait_for visible_screens "Form4" 5
read -r pl pt pw ph <<<"$(locate --rect "$E2E_SIZE" Form4/Panel3)"
# The document's own origin on the display: inside the panel's one-pixel border.
dx=$((pl + 1))
dy=$((pt + 1))

for i in "${!forms[@]}"; do
    IFS='|' read -r form tone on_load control _ <<<"${forms[i]}"
    start=$(mark)
    click "Form4/b00$((i + 1))"
    # The chapter is shown once its lower right quarter has the chapter's background.
    shown=
    for _ in $(seq 75); do
        got=$(colour "$(shot "$i-shown")" $((dx + pw / 2)) $((dy + ph / 2)) $((pw / 3)) $((ph / 3)))
        if near "${got% *}" "$background" && (( ${got##* } <= 4 )); then shown=1; break; fi
        sleep 0.2
    done
    [[ -n $shown ]] || fail "$form: the chapter is not shown: '$got'"
    if [[ $on_load == yes ]]; then
        wait_heard "$start" "$tone" 10 "$form: its sound on load" >/dev/null
    else
        sleep 2
        expect_heard "$start" "$(mark)" "" "$form: before a click"
    fi

    page=$(shot "$i-played")
    inside=$(colour "$page" $((dx + margin + width / 2)) $((dy + margin + height / 2)) | cut -d' ' -f1-3)
    if [[ $control == no ]]; then
        near "$inside" "$background" || fail "$form: something shows where nothing should: $inside"
    else
        # The control fills the author's box, no more: at the middle of each of its edges (its
        # corners are round) it is not the background just inside, and is just outside.
        for point in "8 $((height / 2))" "$((width - 8)) $((height / 2))" "$((width / 2)) 3" "$((width / 2)) $((height - 4))"; do
            read -r x y <<<"$point"
            near "$(colour "$page" $((dx + margin + x)) $((dy + margin + y)) | cut -d' ' -f1-3)" "$background" &&
                fail "$form: no control at $x,$y of its box"
        done
        for point in "$((width + 2)) $((height / 2))" "$((width / 2)) $((height + 2))"; do
            read -r x y <<<"$point"
            near "$(colour "$page" $((dx + margin + x)) $((dy + margin + y)) | cut -d' ' -f1-3)" "$background" ||
                fail "$form: the control reaches $x,$y, beyond its author's box"
        done
    fi

    if [[ $control == yes || $form == link ]]; then
        # Its play button, at the left of the control; or the link, all over the page.
        again=$(mark)
        xdotool mousemove $((dx + margin + 26)) $((dy + margin + height / 2)) click 1
        wait_heard "$again" "$tone" 10 "$form: its sound when clicked" >/dev/null
        shot "$i-clicked" >/dev/null
    fi
done
[[ -z $(visible_boxes) ]] || fail "a box came: $(visible_boxes)"
click Form4/Chiqish
expect_exit 0
passed
