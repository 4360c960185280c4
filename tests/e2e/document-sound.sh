#!/usr/bin/env bash
# A chapter's recitation with a pause in it, started by a click in the document, sounds to its end
# after the learner has opened another chapter during the pause: what the web engine plays is
# recorded from a PulseAudio null sink of the test's own.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/sound.sh"
start_display
folder=$(content_folder)

# The recitation: a first tone, a second and a half of silence, a second tone.
first=700
second=1100
tones=$first,$second
sox -n -r 22050 -c 1 -b 16 "$e2e_work/a.wav" synth 0.6 sine $first vol 0.4
sox -n -r 22050 -c 1 -b 16 "$e2e_work/pause.wav" trim 0 1.5
sox -n -r 22050 -c 1 -b 16 "$e2e_work/b.wav" synth 0.6 sine $second vol 0.4
mkdir -p "$folder/HTML/Tajwid"
sox "$e2e_work/a.wav" "$e2e_work/pause.wav" "$e2e_work/b.wav" "$folder/HTML/Tajwid/oyat.wav"
cat >"$folder/HTML/Tajwid/01.Kirish.htm" <<'HTML'
<!DOCTYPE html><html><head><title>Kirish</title></head>
<body style="margin:0;background:rgb(40,40,200)">
<audio id="a" src="oyat.wav"></audio>
<div onmousedown="document.getElementById('a').play()" style="position:fixed;inset:0"></div>
</body></html>
HTML
printf '<!DOCTYPE html><html><body style="background:rgb(0,200,0)"></body></html>\n' \
    >"$folder/HTML/Tajwid/02.Quron haqida.htm"
copy_program "$folder"

# The sound server: a null sink whose monitor is recorded as the tone check reads it.
record_sound_server recorder

start_program "$folder"
wait_for visible_screens "Form2" 15
click Form2/SpeedButton4
wait_for visible_screens "Form4" 5
click Form4/b001
panel=$(locate --rect "$E2E_SIZE" Form4/Panel3)
read -r pl pt pw ph <<<"$panel"
area="$((pl + pw / 4)) $((pt + ph / 4)) $((pw / 2)) $((ph / 2))"
shown=
for _ in $(seq 75); do
    got=$(colour "$(shot chapter-1)" $area)
    if near "${got% *}" "40 40 200" && (( ${got##* } <= 4 )); then shown=1; break; fi
    sleep 0.2
done
[[ -n $shown ]] || fail "chapter 1 is not shown: '$got'"

start=$(mark)
xdotool mousemove $((pl + pw / 2)) $((pt + ph / 2)) click 1
# The first tone has sounded and the pause begun: the learner opens chapter 2.
paused=$(wait_heard "$start" "$first" 10 "the recitation's first part")
click Form4/b002
wait_for visible_screens "Form4" 5
sleep 3
expect_heard "$paused" "$(mark)" "$second" "the recitation's second part, after chapter 2 was opened"
click Form4/Chiqish
expect_exit 0
passed
