#!/usr/bin/env bash
# Makes sample content for the courseware in a folder: the opening recitation "Basm.mp3" and the
# primer's clips, spoken by espeak-ng's Arabic voice and encoded with lame. Only what is missing
# is made, so a second run is quick and real content already in place is never overwritten.
#
#   tools/samples/make-samples.sh FOLDER
set -euo pipefail

out=${1:?usage: make-samples.sh FOLDER}
mkdir -p "$out"
out=$(cd "$out" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# speak TEXT PATH [SPEED]: writes an mp3 of TEXT at PATH (a content path with backslashes).
speak() {
    local text=$1 path=${2//\\//} speed=${3:-130}
    local target="$out/$path"
    [[ -s $target ]] && return 0
    mkdir -p "$(dirname "$target")"
    local wav
    wav=$(mktemp -p "$work" XXXXXX.wav)
    espeak-ng -v ar -s "$speed" -w "$wav" "$text"
    lame --quiet -b 48 "$wav" "$target.part"
    mv "$target.part" "$target"
    rm -f "$wav"
}

# The opening formula, slow enough to go on sounding over the menu after the splash.
speak "بِسْمِ اللَّهِ الرَّحْمَٰنِ الرَّحِيمِ" 'Basm.mp3' 70
# The primer's preset clip: the third letter of its first page.
speak "تَاء" 'Muallim(sound)\01.1\01.03.mp3'

echo "Sample content is in $out"
