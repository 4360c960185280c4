#!/bin/sh
# Makes the harnesses' seed corpora: a few small valid files of each kind and a few broken ones.
# Needs ImageMagick, sox and lame. Run from anywhere; writes next to this script. Regression inputs
# kept beside these (regression-*) are not touched.
set -eu
cd "$(dirname "$0")"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p fuzz_picture fuzz_clip fuzz_hotspots

# Pictures: the decoder's colour spaces and both codings, a BMP or two, and damage.
p=fuzz_picture
convert -size 16x16 gradient:red-blue -strip -quality 50 "$p/baseline.jpeg"
convert -size 16x16 gradient:green-white -strip -quality 50 -interlace JPEG "$p/progressive.jpeg"
convert -size 8x8 gradient: -strip -colorspace Gray -quality 50 "$p/grey.jpeg"
convert -size 8x8 gradient:cyan-yellow -strip -colorspace CMYK -quality 50 "$p/cmyk.jpeg"
convert -size 16x8 gradient:red-blue -strip -sampling-factor 2x2 -quality 30 "$p/subsampled.jpeg"
head -c 200 "$p/baseline.jpeg" >"$p/truncated.jpeg"
printf '\377\330\377\300\000\021\010\047\020\047\020\003\001\042\000\002\021\001\003\021\001\377\331' \
    >"$p/huge-header.jpeg"
convert -size 4x4 gradient:red-blue -strip BMP3:"$p/rgb.bmp"
convert -size 4x4 gradient: -strip -type Palette -colors 4 BMP3:"$p/palette.bmp"
head -c 30 "$p/rgb.bmp" >"$p/truncated.bmp"

# Clips: MPEG 1, 2 and 2.5 layer III, with and without the encoder's header, tags, a stream whose
# format changes half-way, and damage.
c=fuzz_clip
sox -n -r 8000 -c 1 -b 16 "$tmp/8k.wav" synth 0.1 sine 440 vol 0.4
sox -n -r 22050 -c 1 -b 16 "$tmp/22k.wav" synth 0.1 sine 600 vol 0.4
sox -n -r 44100 -c 2 -b 16 "$tmp/44k.wav" synth 0.05 sine 880 vol 0.4
lame --quiet -b 8 -m m --resample 8 "$tmp/8k.wav" "$c/mpeg25.mp3"
lame --quiet -V 9 -m m --resample 22.05 "$tmp/22k.wav" "$c/mpeg2-vbr.mp3"
lame --quiet -b 32 -m j --resample 44.1 -t "$tmp/44k.wav" "$c/mpeg1-untagged.mp3"
lame --quiet -b 8 -m m --resample 8 --add-id3v2 --tt Alif --ta Saboq "$tmp/8k.wav" "$c/tagged.mp3"
cat "$c/mpeg25.mp3" "$c/mpeg1-untagged.mp3" >"$c/format-change.mp3"
head -c 100 "$c/mpeg1-untagged.mp3" >"$c/truncated.mp3"
printf 'These are the words of a lesson.\n' >"$c/text.mp3"

# Hotspot tables: a few real rows, line ends of both kinds, and one broken field of each kind.
h=fuzz_hotspots
header='page\tposition\tleft\ttop\twidth\theight\tkind\tclip\n'
printf "$header" >"$h/header-only.tsv"
{
    printf "$header"
    printf '01.1\t1\t251\t93\t46\t83\tinvisible\t01.1/04\n'
    printf '01.1\t2\t196\t96\t46\t83\tinvisible\t01.1/05\n'
    printf '09.2\t1\t-5\t-13\t60\t50\tinvisible\t10.2/01\n'
    printf '16.3\t1\t267\t12\t17\t16\tloudspeaker\t16.3/01\n'
    printf '08.3\t3\t100\t200\t68\t50\tinvisible\t08.2/47\n'
} >"$h/rows.tsv"
sed 's/$/\r/' "$h/rows.tsv" >"$h/crlf.tsv"
head -c -1 "$h/rows.tsv" >"$h/no-final-newline.tsv"
broken() { { printf "$header"; printf "$2"; } >"$h/$1.tsv"; }
broken fields '01.1\t1\t251\t93\t46\t83\tinvisible\n'
broken page '99.9\t1\t251\t93\t46\t83\tinvisible\t01.1/04\n'
broken position '01.1\t0\t251\t93\t46\t83\tinvisible\t01.1/04\n'
broken coordinate '01.1\t1\t-100001\t93\t46\t83\tinvisible\t01.1/04\n'
broken size '01.1\t1\t251\t93\t0\t83\tinvisible\t01.1/04\n'
broken kind '01.1\t1\t251\t93\t46\t83\tvisible\t01.1/04\n'
broken clip '01.1\t1\t251\t93\t46\t83\tinvisible\t08.3/01\n'
broken duplicate '01.1\t1\t251\t93\t46\t83\tinvisible\t01.1/04\n01.1\t1\t1\t1\t1\t1\tinvisible\t01.1/05\n'
broken empty-line '01.1\t1\t251\t93\t46\t83\tinvisible\t01.1/04\n\n'

# Documents: the first byte sets the window the declaration is looked for in (8 bytes a step).
d=fuzz_documentencoding
mkdir -p "$d"
printf '\200<meta charset=koi8-r>' >"$d/charset.htm"
printf '\200<meta http-equiv="Content-Type" content="text/html; charset=windows-1251">' >"$d/pragma.htm"
printf '\200<!-- <meta charset=utf-8> --><script>"<meta charset=utf-8>"</script><title>x</title><meta charset=bogus><meta charset="">' \
    >"$d/hidden.htm"
printf '\377<p title="<meta charset=x>">\312\350</p>' >"$d/undeclared.htm"

# Suggestion inputs: a page byte, a mode byte (even: a JPEG follows; odd: a raw picture's width and
# height, two bytes each, then its pixel bytes, repeated), from a sample page that ./run draws (it
# must have been built), cut at the top and the bottom, turned, and tiny, thin, blank, noisy and
# large raw pictures.
s=fuzz_suggest
mkdir -p "$s"
samplepages=../../../build/default/tools/samplepages/saboq-samplepages
"$samplepages" ../../../data/hotspots.tsv ../../../data/items.tsv "$tmp/samples" >/dev/null
page="$tmp/samples/Images/Muallim/04.1.jpeg"
seed() { { printf "$2"; cat "$3"; } >"$s/$1"; }
convert "$page" -resize 50% -strip -quality 30 "$tmp/page.jpeg"
convert "$page" -rotate 2 -gravity south -crop 100%x70%+0+0 -resize 50% -strip -quality 30 "$tmp/top.jpeg"
convert "$page" -rotate -2 -gravity north -crop 100%x70%+0+0 -resize 50% -strip -quality 30 "$tmp/bottom.jpeg"
convert "$page" -rotate 90 -resize 40% -strip -quality 30 "$tmp/turned.jpeg"
seed page.bin '\013\000' "$tmp/page.jpeg"
seed cut-top.bin '\013\002' "$tmp/top.jpeg"
seed cut-bottom.bin '\034\004' "$tmp/bottom.jpeg"
seed turned.bin '\075\006' "$tmp/turned.jpeg"
printf '\000\001\000\000\000\000\200' >"$s/tiny.bin"
printf '\050\003\000\000\377\017\000\377' >"$s/one-by-n.bin"
printf '\020\005\250\003\030\002' >"$s/blank.bin"
{ printf '\021\007\000\002\100\001'; head -c 2048 /dev/urandom; } >"$s/noise.bin"
printf '\022\201\100\037\100\037\377' >"$s/large.bin"
