#!/usr/bin/env bash
# Makes sample content for the courseware in a folder: the opening recitation "Basm.mp3", the
# primer's 1,463 clips (each item of data/items.tsv spoken by espeak-ng's Arabic voice, encoded
# with lame), its 62 page pictures (drawn by saboq-samplepages from the hotspot geometry) and the
# documents. Only what is missing is made, so a second run is quick and real content already in
# place is never overwritten.
#
#   tools/samplecontent/make-samples.sh FOLDER BUILD_DIR
set -euo pipefail

out=${1:?usage: make-samples.sh FOLDER BUILD_DIR}
build=${2:?usage: make-samples.sh FOLDER BUILD_DIR}
here=$(cd "$(dirname "$0")/../.." && pwd)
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

# clip_path CLIP: the content path of a clip id such as 08.1/06 (folders 01.1 and 01.2 name their
# files 01.NN and 02.NN).
clip_path() {
    local folder=${1%/*} number=${1#*/} prefix
    case $folder in
    01.1) prefix=01. ;;
    01.2) prefix=02. ;;
    *) prefix=$folder. ;;
    esac
    printf 'Muallim(sound)/%s/%s%s.mp3' "$folder" "$prefix" "$number"
}

# The opening formula, slow enough to go on sounding over the menu after the splash.
speak "بِسْمِ اللَّهِ الرَّحْمَٰنِ الرَّحِيمِ" 'Basm.mp3' 70

# The primer's clips, in parallel.
export -f speak
export out work
while IFS=$'\t' read -r clip text; do
    [[ $clip =~ ^[0-9][0-9]\.[0-9]/[0-9][0-9]$ ]] || continue
    path=$(clip_path "$clip")
    [[ -s $out/$path ]] || printf '%s\0%s\0' "$text" "$path"
done <"$here/data/items.tsv" | xargs -0 -r -n 2 -P "$(nproc)" bash -c 'speak "$1" "$2"' _
echo "$(find "$out/Muallim(sound)" -name '*.mp3' | wc -l) primer clips are in place"

# The primer's page pictures, drawn under the hotspots: the folder's own geometry where it has a
# readable one (the courseware uses it then), else the built-in one.
geometry=$out/Images/Muallim/hotspots.tsv
if [[ ! -f $geometry ]] ||
    ! "$build/tools/samplepages/saboq-samplepages" "$geometry" "$here/data/items.tsv" "$out" 2>/dev/null; then
    "$build/tools/samplepages/saboq-samplepages" "$here/data/hotspots.tsv" "$here/data/items.tsv" "$out"
fi

"$here/tools/samplecontent/make-documents.sh" "$out"
echo "Sample content is in $out"
