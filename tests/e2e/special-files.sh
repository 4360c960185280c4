#!/usr/bin/env bash
# Special files where the hotspot table is expected (Images/Muallim/hotspots.tsv), through every
# program that reads it: the courseware stops its start with the "Application Error" box and exit
# code 1, saboq-check names what stands there, the suggestion names it and goes on with the
# built-in table, and the editor asks whether to start from the built-in table. None of them may
# wait on a pipe or read a device without end: a hang fails here by the per-run timeout, a
# std::bad_alloc by its exit code. Prints how long each took to answer; nothing is asserted on it.
# Expects SABOQ_CHECK and SABOQ_HOTSPOTS_TOOL besides what lib.sh needs.
source "$(dirname "$0")/lib.sh"

folder=$(content_folder)
mkdir -p "$folder/Images/Muallim"
convert -size 430x270 xc:white -quality 90 "$folder/Images/Muallim/01.1.jpeg"
table=$folder/Images/Muallim/hotspots.tsv
report=$e2e_work/keep/special-files.txt
writer=

# put KIND: makes the table's path that kind of entry.
put() {
    rm -rf "$table"
    [[ -n $writer ]] && { kill "$writer" 2>/dev/null || true; wait "$writer" 2>/dev/null || true; writer=; }
    exec 4>&-
    case $1 in
    fifo) mkfifo "$table" ;;
    endless-fifo)
        mkfifo "$table"
        # Held open for reading and writing here, so the writer never waits for a reader.
        exec 4<>"$table"
        yes saboq >&4 &
        writer=$!
        ;;
    socket) python3 -c 'import socket, sys; socket.socket(socket.AF_UNIX).bind(sys.argv[1])' "$table" ;;
    dev-zero) ln -s /dev/zero "$table" ;;
    dangling-link) ln -s gone.tsv "$table" ;;
    folder) mkdir "$table" ;;
    esac
}

# What each program must say for each kind, in Uzbek as the teachers' tools speak; the courseware's
# box is checked in-process, since its text cannot be read from outside.
declare -A text=(
    [fifo]="nomli kanal (FIFO), fayl emas"
    [endless-fifo]="nomli kanal (FIFO), fayl emas"
    [socket]="soket, fayl emas"
    [dev-zero]="belgili qurilmaga havola, fayl emas"
    [dangling-link]="mavjud bo'lmagan faylga havola"
    [folder]="papka, fayl emas"
)
kinds=(fifo endless-fifo socket dev-zero dangling-link folder)

now() { date +%s%N; }
row() { printf '%-14s %-16s %6d ms  %s\n' "$1" "$2" $((($4 - $3) / 1000000)) "$5" | tee -a "$report"; }

start_display
printf '%-14s %-16s %9s  %s\n' "entry" "program" "answered" "outcome" | tee "$report"
for kind in "${kinds[@]}"; do
    put "$kind"

    start=$(now)
    status=0
    out=$(timeout 20 "$SABOQ_CHECK" "$folder" 2>/dev/null) || status=$?
    end=$(now)
    [[ $status == 1 ]] || fail "saboq-check with a $kind ended with exit code $status"
    grep -qF "  ${text[$kind]}" <<<"$out" || fail "saboq-check with a $kind does not say '${text[$kind]}': $out"
    row "$kind" saboq-check "$start" "$end" "exit 1, '${text[$kind]}'"

    start=$(now)
    status=0
    err=$(timeout 20 "$SABOQ_HOTSPOTS_TOOL" suggest "$folder" 01.1 2>&1 >/dev/null) || status=$?
    end=$(now)
    [[ $status == 0 || $status == 1 ]] || fail "the suggestion with a $kind ended with exit code $status"
    grep -qF "hotspots.tsv: ${text[$kind]}" <<<"$err" ||
        fail "the suggestion with a $kind does not say '${text[$kind]}': $err"
    row "$kind" "suggest" "$start" "$end" "exit $status, built-in table for the rest"

    start=$(now)
    (cd "$folder" && exec "$SABOQ_HOTSPOTS_TOOL" "$folder") >"$e2e_work/app.log" 2>&1 &
    e2e_app=$!
    for _ in $(seq 200); do
        [[ -n $(box_window 'Saboq — bosiladigan joylar muharriri') ]] && break
        kill -0 "$e2e_app" 2>/dev/null || fail "the editor ended with a $kind before asking"
        sleep 0.05
    done
    end=$(now)
    w=$(box_window 'Saboq — bosiladigan joylar muharriri')
    [[ -n $w ]] || fail "the editor with a $kind asked nothing"
    # No: do not start from the built-in table; the editor then ends.
    xdotool windowfocus "$w" 2>/dev/null || true
    sleep 0.2
    xdotool key Escape
    expect_exit 1
    row "$kind" "editor" "$start" "$end" "asks to start from the built-in table"

    start=$(now)
    start_program "$folder"
    for _ in $(seq 200); do
        [[ $(visible_boxes) == "Application Error" ]] && break
        kill -0 "$e2e_app" 2>/dev/null || fail "the courseware ended with a $kind before its box"
        sleep 0.05
    done
    end=$(now)
    [[ $(visible_boxes) == "Application Error" ]] || fail "the courseware with a $kind shows '$(visible_boxes)'"
    [[ -z $(visible_screens) ]] || fail "a screen is shown with a $kind: $(visible_screens)"
    dismiss_box "Application Error"
    expect_exit 1
    row "$kind" "courseware" "$start" "$end" "Application Error box, exit 1"
done
put none
mkdir -p "$E2E_ARTIFACTS"
cp "$report" "$E2E_ARTIFACTS/special-files.txt"
passed
