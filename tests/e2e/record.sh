#!/usr/bin/env bash
# The learner says an item themselves in the real program: the right button held on a hotspot of
# page 01.1 for two seconds over a "microphone" (SDL's disk driver reading a file in which a voice
# speaks after a moment of quiet) frames the hotspot in red; on release the voice is heard trimmed
# of the quiet around it, then the hotspot's clip. With E2E_MICROPHONE=none the microphone cannot
# be opened, and with E2E_MICROPHONE=monitor the sound server (a PulseAudio of the test's own)
# has loudspeakers and no microphone, only their monitor: the right button shows nothing and
# nothing sounds, and left clicks still play. While the right button is held, the left one still
# takes the learner back to the menu. Expects SABOQ_TONECHECK besides what lib.sh needs.
source "$(dirname "$0")/lib.sh"

folder=$(content_folder)
source "$(dirname "$0")/sound.sh"

primer_tones "$folder"
page_011="20 30 90"
mkdir -p "$folder/Images/Muallim"
convert -size 430x270 "xc:rgb(${page_011// /,})" -quality 95 "$folder/Images/Muallim/01.1.jpeg"

# The microphone as the service opens it: one channel of 32-bit floats at 44.1 kHz. Half a second
# of quiet, espeak-ng's Arabic voice saying the letter, then quiet to the end of the hold.
microphone=$e2e_work/microphone.raw
espeak-ng -v ar -w "$e2e_work/voice.wav" "بَاء"
# espeak-ng ends its words with silence of its own: cut here, so the quiet is where this test puts it.
sox "$e2e_work/voice.wav" -r 44100 -c 1 "$e2e_work/voice44.wav" \
    silence 1 0.005 -50d reverse silence 1 0.005 -50d reverse
voice_seconds=$(soxi -D "$e2e_work/voice44.wav")
sox -n -r 44100 -c 1 "$e2e_work/quiet.wav" trim 0 0.5
sox "$e2e_work/quiet.wav" "$e2e_work/voice44.wav" -t raw -e floating-point -b 32 -L "$microphone" pad 0 3
if [[ ${E2E_MICROPHONE:-} == none ]]; then
    microphone=$e2e_work/no-such-microphone.raw
fi

prelocate "$E2E_SIZE" Form2/SpeedButton1 Form2/SpeedButton2 Form3/B01 Form3/Qaytish Form3/Panel3:2
read -r l t w h <<<"$(locate --rect "$E2E_SIZE" Form3/Panel3:2)"
clip_tone=$(tone_of_clip 5) # hotspot 2 of page 01.1 plays 01.1/05
# Only the clip's tone is told apart: the voice's own harmonics may pass for a neighbour's.
tones=$clip_tone

if [[ ${E2E_MICROPHONE:-} == monitor ]]; then
    # Loudspeakers only: the program's microphone is their monitor.
    record_sound_server speakers
    [[ $(pactl get-default-source) == speakers.monitor ]] || fail "the default source is $(pactl get-default-source)"
    export SDL_AUDIODRIVER=pulseaudio
else
    export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$recording SDL_DISKAUDIOFILEIN=$microphone
fi
start_display
start_program "$folder"
wait_for visible_screens "Form2" 15
click Form2/SpeedButton2
wait_for visible_screens "Form3" 5
click Form3/B01
sleep 1
page=$(shot page-01.1)
# Just above the hotspot's top edge, and inside it.
above="$((l + w / 2)) $((t - 2))"
near "$(colour "$page" $above | cut -d' ' -f1-3)" "$page_011" || fail "page 01.1 is not on the display"

before=$(mark)
xdotool mousemove $((l + w / 2)) $((t + h / 2)) mousedown 3
sleep 0.5
held=$(shot right-button-held)
sleep 1.5
during=$(mark)
xdotool mouseup 3
framed=$(colour "$held" $above | cut -d' ' -f1-3)
inside=$(colour "$held" $((l + w / 2)) $((t + h / 2)) | cut -d' ' -f1-3)
near "$inside" "$page_011" || fail "the inside of the hotspot changed while recording: $inside"
expect_heard "$before" "$during" "" "while the right button was held"

if [[ ${E2E_MICROPHONE:-} == none || ${E2E_MICROPHONE:-} == monitor ]]; then
    near "$framed" "$page_011" || fail "a frame shows with no microphone: $framed"
    sleep 1.5
    expect_heard "$during" "$(mark)" "" "after the release with no microphone"
    [[ -z $(visible_boxes) ]] || fail "a box came with the right button: $(visible_boxes)"
    at_left=$(mark)
    xdotool click 1
    wait_heard "$at_left" "$clip_tone" 5 "a left click after the right button (clip 01.05)" >/dev/null
else
    near "$framed" "255 16 16" 40 || fail "no red frame round the hotspot while recording: $framed"
    after=$(wait_heard "$during" "other $clip_tone" 8 "the voice, then the clip 01.05")
    released=$(shot released)
    near "$(colour "$released" $above | cut -d' ' -f1-3)" "$page_011" || fail "the frame stays after the release"
    # The voice as long as it was spoken, within a tenth of a second: the quiet before and after is gone.
    heard --timeline "$during" "$after" >"$e2e_keep/timeline.txt"
    read -r voice_from voice_to <<<"$(awk '$3 == "other" {if (!f) f = $1; t = $2} END {print f, t}' "$e2e_keep/timeline.txt")"
    read -r tone_from <<<"$(awk -v tone="$clip_tone" '$3 == tone {print $1; exit}' "$e2e_keep/timeline.txt")"
    awk -v a="$voice_from" -v b="$voice_to" -v c="$tone_from" -v v="$voice_seconds" \
        'BEGIN {exit !((b - a) > v - 0.25 && (b - a) < v + 0.1 && c - b < 0.1)}' ||
        fail "voice heard from $voice_from to $voice_to s and the clip from $tone_from s; the voice lasts $voice_seconds s"
fi
[[ -z $(visible_boxes) ]] || fail "a box came: $(visible_boxes)"

# The right button held on the hotspot again, and the left one clicks the back mark meanwhile.
xdotool mousemove $((l + w / 2)) $((t + h / 2)) mousedown 3
sleep 0.5
click Form3/Qaytish
wait_for visible_screens "Form2" 5
xdotool mouseup 3
click Form2/SpeedButton1
expect_exit 0
passed
