#!/usr/bin/env bash
# The real program as a learner meets it, started with web-engine and toolkit arguments: no port
# opens, nothing is mirrored; over a document that asks for a remote picture, script and style
# sheet, a right click and the usual key combinations change nothing, and a link that opens a new
# window opens its document in the same view, no window; nothing reaches the loopback server; the content folder and the home folder are
# as they were. The engine's switches given through the environment still apply.
source "$(dirname "$0")/lib.sh"
start_display
folder=$(content_folder)

"$SABOQ_COUNTSERVER" "$e2e_work/connections" 150 >"$e2e_work/server-port" &
server=$!
trap 'kill $server 2>/dev/null || true; e2e_cleanup' EXIT
for _ in $(seq 50); do [[ -s $e2e_work/server-port ]] && break; sleep 0.1; done
port=$(head -n 1 "$e2e_work/server-port")
[[ -n $port ]] || fail "the counting server did not start"
remote="http://127.0.0.1:$port"

colour_7="200 40 160"
mkdir -p "$folder/HTML/Tajwid"
cat >"$folder/HTML/Tajwid/07.Qir. & Tajw. ilmi.htm" <<HTML
<!DOCTYPE html><html><head><meta charset="utf-8">
<link rel="stylesheet" href="$remote/style.css"><script src="$remote/script.js"></script></head>
<body style="margin:0;background:rgb(${colour_7// /,})">
<img src="$remote/picture.png" width="1" height="1">
<a href="08.htm" target="_blank" style="position:fixed;left:0;top:0;width:100%;height:50%"></a>
</body></html>
HTML
printf '<!DOCTYPE html><html><body style="background:rgb(0,200,0)"></body></html>\n' >"$folder/HTML/Tajwid/08.htm"
# Documents resolve against the executable's own folder.
copy_program "$folder"
export HOME=$e2e_work/home
mkdir -p "$HOME"

# Every file with its size and modification time.
listing() { find "$folder" "$HOME" -printf '%p %s %T@\n' | sort; }
listing >"$e2e_work/before"

# A port the engine would open for remote debugging; free now.
debug_port=$(( (port % 20000) + 30000 ))
# listening PORT: whether a socket of this machine listens on PORT (state 0A in /proc/net/tcp*).
listening() {
    awk -v port="$(printf ':%04X' "$1")" 'FNR > 1 && substr($2, length($2) - 4) == port && $4 == "0A" {found = 1}
        END {exit !found}' /proc/net/tcp /proc/net/tcp6
}
listening "$debug_port" && fail "port $debug_port is taken before the program starts"

# The engine takes the switches that follow --webEngineArgs from the program's arguments; the
# toolkit takes -platform and -reverse. If either reached them, the program would be on no display,
# or the debugging port would open.
(cd "$folder" && exec env SDL_AUDIODRIVER=dummy "$SABOQ" -reverse -platform offscreen \
    --webEngineArgs --remote-debugging-port="$debug_port") >"$e2e_work/app.log" 2>&1 &
e2e_app=$!
wait_for visible_screens "Form1" 15
wait_for visible_screens "Form2" 8
# Not mirrored: the controls stand where the layout rules put them, so these clicks land.
click Form2/SpeedButton4
wait_for visible_screens "Form4" 5
click Form4/b007

panel=$(locate --rect "$E2E_SIZE" Form4/Panel9)
read -r pl pt pw ph <<<"$panel"
# The lower half of the document: clear of the link that covers its upper half.
area="$((pl + pw / 4)) $((pt + ph * 5 / 8)) $((pw / 2)) $((ph / 4))"
shown=
for _ in $(seq 75); do
    got=$(colour "$(shot chapter-7)" $area)
    if near "${got% *}" "$colour_7" && (( ${got##* } <= 4 )); then shown=1; break; fi
    sleep 0.2
done
[[ -n $shown ]] || fail "chapter 7 is not shown: '$got'"
# The pointer over the document, so no button is drawn hovered.
xdotool mousemove $((pl + pw / 2)) $((pt + ph * 3 / 4))
sleep 1
before=$(shot before-input)

# A right click, and the key combinations that save, print, reload, view the source or go back.
xdotool mousemove $((pl + pw / 2)) $((pt + ph * 3 / 4)) click 3
sleep 0.5
[[ -z $(visible_boxes) ]] || fail "the right button opened '$(visible_boxes)'"
xdotool key Escape
xdotool mousemove $((pl + pw / 2)) $((pt + ph * 3 / 4)) click 1
for keys in alt+Left BackSpace ctrl+s ctrl+p F5 ctrl+r ctrl+u ctrl+shift+i ctrl+o ctrl+n alt+Home F12; do
    xdotool key "$keys"
    sleep 0.2
done
sleep 2
after=$(shot after-input)
# The pointer is not in the picture; the document and the screen around it must not have moved.
differing=$(compare -metric AE "$before" "$after" null: 2>&1 || true)
[[ $differing == 0 ]] || fail "the display changed: $differing pixels differ"
[[ $(visible_screens) == Form4 && -z $(visible_boxes) ]] ||
    fail "screens '$(visible_screens)', other windows '$(visible_boxes)'"
windows=$(xdotool search --onlyvisible --name '.' 2>/dev/null | wc -l)

# A link that opens a new window: its document shows in the chapter's own view.
xdotool mousemove $((pl + pw / 2)) $((pt + ph / 4)) click 1
shown=
for _ in $(seq 75); do
    got=$(colour "$(shot new-window)" $area)
    if near "${got% *}" "0 200 0" && (( ${got##* } <= 4 )); then shown=1; break; fi
    sleep 0.2
done
[[ -n $shown ]] || fail "the link's document is not shown in the chapter's view: '$got'"
[[ $(visible_screens) == Form4 && -z $(visible_boxes) ]] ||
    fail "after the link: screens '$(visible_screens)', other windows '$(visible_boxes)'"
(( $(xdotool search --onlyvisible --name '.' 2>/dev/null | wc -l) == windows )) ||
    fail "the link opened a window"

listening "$debug_port" && fail "the program opened port $debug_port"
[[ $(cat "$e2e_work/connections") == 0 ]] || fail "$(cat "$e2e_work/connections") connections reached the server"

click Form4/Chiqish
expect_exit 0
listing >"$e2e_work/after"

# What the environment gives the engine on purpose still reaches it: the same switch in
# QTWEBENGINE_CHROMIUM_FLAGS opens the port (on the loopback address only).
(cd "$folder" && exec env SDL_AUDIODRIVER=dummy \
    QTWEBENGINE_CHROMIUM_FLAGS="--remote-debugging-address=127.0.0.1 --remote-debugging-port=$debug_port" \
    "$SABOQ") >"$e2e_work/app.log" 2>&1 &
e2e_app=$!
wait_for visible_screens "Form2" 15
click Form2/SpeedButton4
wait_for visible_screens "Form4" 5
click Form4/b007
opened=
for _ in $(seq 50); do listening "$debug_port" && { opened=1; break; }; sleep 0.2; done
[[ -n $opened ]] || fail "the engine flags from the environment did not reach the engine"
click Form4/Chiqish
expect_exit 0
diff "$e2e_work/before" "$e2e_work/after" >"$e2e_keep/written.diff" ||
    fail "the program wrote files: $(head -c 2000 "$e2e_keep/written.diff")"
echo "windows on the display at the end: $windows"
passed
