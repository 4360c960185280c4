#!/usr/bin/env bash
# The courseware writes nothing: a learner who is not root, with a fresh empty home and a content
# folder of their own (so that any write there would succeed), goes through a whole session (the
# splash, a primer page and two of its clips, a Tajwid chapter and a reading lesson, the exit mark).
# Afterwards the home is still empty and the content folder as it was, and no process of the
# program's tree (the web engine's helpers included) opened, made, renamed, removed or changed a
# file anywhere outside /tmp, /dev and /proc.
#
# Why strace: every change to a file goes through a system call that names it (an open for writing
# or creating, a mkdir, rename, unlink, link, chmod, ...), and strace -f sees those calls in the
# program and in every process it starts, wherever they write, while a scan of the file system for
# new files would also see what other programs on a shared machine write meanwhile. Only calls that
# succeeded count: one refused changed nothing. The listings of the home and the content folder
# check the outcome once more.
# Expects what lib.sh needs.
source "$(dirname "$0")/lib.sh"
command -v strace >/dev/null || fail "strace is not installed (scripts/install-deps)"

folder=$(content_folder)
source "$(dirname "$0")/sound.sh"
primer_tones "$folder"
mkdir -p "$folder/Images/Muallim"
page_011="20 30 90"
convert -size 430x270 "xc:rgb(${page_011// /,})" -quality 95 "$folder/Images/Muallim/01.1.jpeg"
# Documents with Arabic text, a rounded, shaded box and a picture: the engine compiles its shaders,
# shapes and rasterises text and decodes a picture, as it does for real chapters. The middle stays
# plain, for the check that the document is on the display.
document() {
    mkdir -p "$(dirname "$2")"
    cat >"$2" <<HTML
<!DOCTYPE html><html><head><meta charset="utf-8"></head>
<body style="margin:0;background:rgb(${1// /,})">
<p dir="rtl" style="font-size:28px;margin:4px">بِسْمِ اللَّهِ الرَّحْمَٰنِ الرَّحِيمِ</p>
<div style="position:fixed;right:4px;bottom:4px;width:40px;height:20px;border-radius:8px;
 background:linear-gradient(#fff,#08f);box-shadow:2px 2px 4px #000;opacity:0.8"></div>
<img src="page.jpeg" style="position:fixed;left:4px;bottom:4px;width:30px;height:20px">
</body></html>
HTML
    cp "$folder/Images/Muallim/01.1.jpeg" "$(dirname "$2")/page.jpeg"
}
chapter_7="200 40 160"
lesson_30="240 160 0"
document "$chapter_7" "$folder/HTML/Tajwid/07.Qir. & Tajw. ilmi.htm"
document "$lesson_30" "$folder/HTML/Mabda-ul-qiroat1/30.htm"
copy_program "$folder"

# The learner: this user when not root. Under root, a user made for the test whose home in the
# user database is the fresh one (the graphics library takes its cache folder from there, not from
# HOME), seen only by the program: /etc/passwd is replaced for its mount namespace alone, so the
# machine's own user database is never touched.
chmod 755 "$e2e_work"
home=$e2e_work/home
runtime=$e2e_work/learner-runtime
mkdir -m 700 "$home" "$runtime"
if [[ $(id -u) == 0 ]]; then
    uid=60000
    while getent passwd "$uid" >/dev/null; do uid=$((uid + 1)); done
    gid=$(getent group nogroup | cut -d: -f3)
    { cat /etc/passwd; echo "saboq-learner:x:$uid:$gid:Learner:$home:/bin/sh"; } >"$e2e_work/passwd"
    chown -R "$uid:$gid" "$home" "$runtime" "$folder"
    as_learner=(unshare --mount --propagation private -- sh -c 'mount --bind "$0" /etc/passwd && exec "$@"'
                "$e2e_work/passwd")
    drop=(setpriv --reuid="$uid" --regid="$gid" --clear-groups --)
else
    as_learner=()
    drop=()
fi

listing() { find "$home" "$folder" -printf '%p %y %m %U %s %T@ %C@\n' | sort; }
listing >"$e2e_work/before"

prelocate "$E2E_SIZE" Form2/SpeedButton{2,4,8} Form{3,4,5}/Qaytish Form3/B01 Form3/Panel3:{8,9} \
    Form4/b007 Form5/b030 Form5/Chiqish
prelocate --rect "$E2E_SIZE" Form3/Panel3 Form4/Panel9 Form5/Panel33

# expect_plain SCREEN/PANEL 'R G B' WHAT SECONDS: waits until the middle of the panel is that colour.
expect_plain() {
    local l t w h got=
    read -r l t w h <<<"$(locate --rect "$E2E_SIZE" "$1")"
    for _ in $(seq $(($4 * 5))); do
        got=$(colour "$(shot "$3")" $((l + w / 4)) $((t + h / 4)) $((w / 2)) $((h / 2)))
        near "${got% *}" "$2" && ((${got##* } <= 4)) && return 0
        sleep 0.2
    done
    fail "$3: the middle of $1 is '$got' (mean R G B, deviation), expected plain '$2'"
}

start_display
# The session's environment is a learner's: their home, their runtime folder, the display, nothing
# of the test's own. With E2E_RUNTIME=none, a learner started without a runtime folder (by some
# display managers, by runuser), whose sound goes through the sound server's client library first.
session_env=(HOME="$home" XDG_RUNTIME_DIR="$runtime" SDL_AUDIODRIVER=dummy)
if [[ ${E2E_RUNTIME:-} == none ]]; then
    session_env=(HOME="$home" SDL_AUDIODRIVER=pulseaudio,dummy)
fi
trace=$e2e_work/trace
syscalls=open,openat,openat2,creat,truncate,mkdir,mkdirat,mknod,mknodat,rename,renameat,renameat2
syscalls+=,link,linkat,symlink,symlinkat,unlink,unlinkat,rmdir,chmod,fchmod,fchmodat,chown,fchown
syscalls+=,lchown,fchownat,utime,utimes,utimensat,futimesat,setxattr,lsetxattr,fsetxattr
syscalls+=,removexattr,lremovexattr,fremovexattr,bind
(cd "$folder" && exec "${as_learner[@]}" strace -ff -qq -z -y -s 4096 -o "$trace" -e trace="$syscalls" \
    "${drop[@]}" env -i "${session_env[@]}" DISPLAY="$DISPLAY" PATH=/usr/bin:/bin LANG=C.UTF-8 ./Saboq) \
    >"$e2e_work/app.log" 2>&1 &
e2e_app=$!

wait_for visible_screens "Form1" 30
wait_for visible_screens "Form2" 15
click Form2/SpeedButton2
wait_for visible_screens "Form3" 10
click Form3/B01
expect_plain Form3/Panel3 "$page_011" page-01.1 10
click Form3/Panel3:8
sleep 0.6
click Form3/Panel3:9
sleep 0.6
click Form3/Qaytish
wait_for visible_screens "Form2" 10
click Form2/SpeedButton4
wait_for visible_screens "Form4" 10
click Form4/b007
expect_plain Form4/Panel9 "$chapter_7" tajwid-b007 30
click Form4/Qaytish
wait_for visible_screens "Form2" 10
click Form2/SpeedButton8
wait_for visible_screens "Form5" 10
click Form5/b030
expect_plain Form5/Panel33 "$lesson_30" reading-b030 30
[[ -z $(visible_boxes) ]] || fail "a box came during the session: $(visible_boxes)"
click Form5/Chiqish
for _ in $(seq 100); do kill -0 "$e2e_app" 2>/dev/null || break; sleep 0.1; done
expect_exit 0
cat "$trace".* >"$e2e_keep/trace.txt"

# What the calls wrote to: an open counts when it writes, creates or truncates; every other call
# changes the file it names. An open's result names the file it opened; a call relative to a folder
# names that folder; a relative name without one (the program never changes its folder) is taken
# against the content folder.
written=$(awk -v cwd="$folder" '
    function decoded(arg) {
        # AT_FDCWD</dir> or 7</dir/file> as strace -y prints them.
        if (match(arg, /<[^>]*>$/)) return substr(arg, RSTART + 1, RLENGTH - 2)
        return ""
    }
    function unquoted(arg) {
        gsub(/^"|"$/, "", arg)
        return arg
    }
    function joined(dir, name) {
        if (name ~ /^\//) return name
        if (dir == "") dir = cwd
        return dir "/" name
    }
    / = [0-9]/ && !/^(\+\+\+|---)/ {
        call = $1
        sub(/\(.*/, "", call)
        args = $0
        sub(/^[a-z0-9_]+\(/, "", args)
        sub(/\) += [0-9].*$/, "", args)
        n = split(args, a, /, /)
        if (call ~ /^(open|openat|openat2|creat)$/) {
            if (call != "creat" && args !~ /O_WRONLY|O_RDWR|O_CREAT|O_TRUNC|O_TMPFILE/) next
            if (match($0, / = [0-9]+<[^>]*>$/)) { path = $0; sub(/^.* = [0-9]+</, "", path); sub(/>$/, "", path) }
            else path = "?" $0
        } else if (call ~ /^f(chmod|chown|setxattr|removexattr)$/) {
            path = decoded(a[1])
        } else if (call == "bind") {
            if (args !~ /sun_path="/) next
            path = args; sub(/.*sun_path="/, "", path); sub(/".*/, "", path)
            if (path ~ /^@/ || path == "") next
        } else if (call ~ /^(rename|link)$/) {
            print call " " joined("", unquoted(a[2]))
            path = joined("", unquoted(a[1]))
        } else if (call ~ /^(renameat2?|linkat)$/) {
            print call " " joined(decoded(a[3]), unquoted(a[4]))
            path = joined(decoded(a[1]), unquoted(a[2]))
        } else if (call == "symlink") {
            path = joined("", unquoted(a[2]))
        } else if (call == "symlinkat") {
            path = joined(decoded(a[2]), unquoted(a[3]))
        } else if (call ~ /at2?$/ && call != "utimensat" || call == "utimensat" && a[2] != "NULL") {
            path = joined(decoded(a[1]), unquoted(a[2]))
        } else if (call == "utimensat") {
            path = decoded(a[1])
        } else {
            path = joined("", unquoted(a[1]))
        }
        print call " " path
    }' "$e2e_keep/trace.txt" | sort -u)
# The home and the content folder lie under /tmp here, and count as what they are; the runtime
# folder, wherever the test put it, is the session's /run/user.
outside=$(awk -v home="$home/" -v folder="$folder/" -v runtime="$runtime/" '{
        path = $2 "/"
        mine = index(path, home) == 1 || index(path, folder) == 1
        if (mine || path !~ /^\/(tmp|dev|proc)\// && index(path, runtime) != 1) print
    }' <<<"$written")
[[ -z $outside ]] || fail "the session wrote to the home, the content folder or outside /tmp, /dev and /proc:
$outside"
listing >"$e2e_work/after"
changed=$(diff "$e2e_work/before" "$e2e_work/after" || true)
[[ -z $changed ]] || fail "the session changed the home or the content folder:
$changed"
passed
