# What the real program sounds, from SDL's disk driver or a sound server of the test's own: clips of
# pure tones made for a test, and the tones heard between two points of the recording. Source it
# after lib.sh; export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$recording before the program starts
# (or call record_sound_server), and set tones to the comma-separated frequencies the recording is
# read for. Expects SABOQ_TONECHECK.
recording=$e2e_work/output.raw
# What the program asks of SDL (44.1 kHz stereo float) and the disk driver writes as it is.
rate=44100
channels=2

# tone FREQUENCY SECONDS FILE: an mp3 clip of one pure tone, amplitude 0.4.
tone() {
    mkdir -p "$(dirname "$3")"
    sox -n -r 22050 -c 1 -b 16 "$e2e_work/tone.wav" synth "$2" sine "$1" vol 0.4
    lame --quiet -V 9 -m m --resample 22.05 "$e2e_work/tone.wav" "$3"
}
# primer_tones FOLDER: the opening clip and page 01.1's nine clips, 01.01 to 01.09 (01.03 is the
# primer's preset clip), each a tone of its own; tones lists them all.
basm_tone=2000
tone_of_clip() { echo $((400 + 150 * $1)); }
primer_tones() {
    tone $basm_tone 1 "$1/Basm.mp3"
    tones=$basm_tone
    local n
    for n in 1 2 3 4 5 6 7 8 9; do
        tone "$(tone_of_clip $n)" 0.4 "$1/Muallim(sound)/01.1/01.0$n.mp3"
        tones+=,$(tone_of_clip $n)
    done
}

# mark: where the recording stands now, as a byte offset.
mark() { stat -c %s "$recording" 2>/dev/null || echo 0; }
# heard [--timeline] [FROM [TO]]: the tones of the recording between two marks.
heard() { "$SABOQ_TONECHECK" --rate $rate --channels $channels --tones "$tones" "$recording" "$@"; }
# expect_heard FROM TO TONES WHAT; a failure keeps the timeline of the whole recording.
expect_heard() {
    local got
    got=$(heard "$1" "$2")
    if [[ $got != "$3" ]]; then
        heard --timeline >"$e2e_keep/recording-timeline.txt" || true
        fail "$4: heard '$got' (bytes $1 to $2 of the recording), expected '$3'"
    fi
}

# wait_heard FROM TONES SECONDS WHAT: waits until the recording since FROM holds TONES and then a
# quarter of a second of silence; prints the mark where it stands then.
wait_heard() {
    local got now
    for _ in $(seq $(($3 * 5))); do
        now=$(mark)
        got=$(heard "$1" "$now")
        if [[ $got == "$2" && -z $(heard $((now - rate * channels * 4 / 4)) "$now") ]]; then
            echo "$now"
            return 0
        fi
        sleep 0.2
    done
    heard --timeline >"$e2e_keep/recording-timeline.txt" || true
    fail "$4: heard '$got' (bytes $1 to $now of the recording), expected '$2'"
}


# record_sound_server SINK: a PulseAudio server of the test's own with one null sink, SINK, whose
# monitor (the server's one source, and so its default) is recorded as the tone check reads it.
# The server and the recorder end with the test.
pulse_server=
recorder=
record_sound_server() {
    command -v pulseaudio >/dev/null && command -v parec >/dev/null ||
        fail "pulseaudio and parec are needed (scripts/install-deps installs them)"
    pulse=$e2e_work/pulse
    mkdir -m 700 "$pulse"
    export PULSE_SERVER=unix:$pulse/native PULSE_RUNTIME_PATH=$pulse PULSE_STATE_PATH=$pulse
    pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no \
        -L "module-null-sink sink_name=$1" \
        -L "module-native-protocol-unix auth-anonymous=1 socket=$pulse/native" >"$e2e_work/pulse.log" 2>&1 &
    pulse_server=$!
    trap '[[ -n $recorder ]] && kill $recorder 2>/dev/null; kill $pulse_server 2>/dev/null || true; e2e_cleanup' EXIT
    for _ in $(seq 50); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
    pactl info >/dev/null 2>&1 || fail "the sound server did not start: $(cat "$e2e_work/pulse.log")"
    parec -d "$1.monitor" --format=float32le --rate=$rate --channels=$channels --raw >"$recording" &
    recorder=$!
}
