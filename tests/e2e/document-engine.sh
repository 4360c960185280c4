#!/usr/bin/env bash
# The web engine lives in a module of its own: the executable needs none of its libraries to start,
# the module beside the program is loaded once the splash is up and a chapter shows through it;
# without it each chapter says so in the error box and the rest of the program goes on.
source "$(dirname "$0")/lib.sh"
linked=$(readelf -d "$SABOQ" | grep NEEDED | grep -i webengine) && fail "the program needs the web engine: $linked"
start_display
folder=$(content_folder)
mkdir -p "$folder/HTML/Tajwid"
printf '<!DOCTYPE html><html><body style="background:rgb(40,40,200)"></body></html>\n' \
    >"$folder/HTML/Tajwid/01.Kirish.htm"
copy_program "$folder"

# module_loaded: whether the running program has the module mapped.
module_loaded() {
    grep -q '/saboq-webengine\.so$' "/proc/$e2e_app/maps"
}

start_program "$folder"
wait_for visible_screens "Form2" 15
module_loaded || fail "the module was not loaded by the time the menu came"
click Form2/SpeedButton4
wait_for visible_screens "Form4" 5
click Form4/b001
read -r pl pt pw ph <<<"$(locate --rect "$E2E_SIZE" Form4/Panel3)"
area="$((pl + pw / 4)) $((pt + ph / 4)) $((pw / 2)) $((ph / 2))"
shown=
for _ in $(seq 75); do
    got=$(colour "$(shot chapter)" $area)
    if near "${got% *}" "40 40 200" && (( ${got##* } <= 4 )); then shown=1; break; fi
    sleep 0.2
done
[[ -n $shown ]] || fail "the chapter is not shown: '$got'"
[[ -z $(visible_boxes) ]] || fail "a box came with the chapter: $(visible_boxes)"
click Form4/Chiqish
expect_exit 0
# Loaded after the application object exists, the engine found the scheme registered in time and
# the shared graphics context in place.
said=$(grep -E "Too late to register|register the custom scheme|initialized from a plugin|used before QtWebEngineCore|sharing is not set up" "$e2e_work/app.log") &&
    fail "the web engine warned: $said"

# The module gone: the menu comes as before; each chapter asked for brings the error box over its
# screen, and the program still goes back and ends.
rm "$folder/saboq-webengine.so"
start_program "$folder"
wait_for visible_screens "Form2" 15
[[ -z $(visible_boxes) ]] || fail "a box came before any document: $(visible_boxes)"
click Form2/SpeedButton4
wait_for visible_screens "Form4" 5
for lesson in b001 b002; do
    click "Form4/$lesson"
    wait_for visible_boxes "Saboq" 5
    [[ $(visible_screens) == Form4 ]] || fail "the box over $lesson came with screens '$(visible_screens)'"
    shot "no-module-$lesson" >/dev/null
    dismiss_box Saboq
    wait_for visible_boxes "" 3
done
module_loaded && fail "a module was loaded from somewhere else"
click Form4/Chiqish
expect_exit 0
passed
