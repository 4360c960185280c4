#!/usr/bin/env bash
# The Debian package installed, removed and purged by dpkg itself, with its maintainer scripts, on a
# copy of this machine that no one else sees: in a mount namespace of its own, /etc, /opt, /usr and
# /var are overlays whose changes land in scratch folders. Two teachers in the group saboq and a
# learner outside it, as a technician adds them.
#
# E2E_CASE=install (the default): an upgrade from a version that shipped the content folder keeps
# its owner and mode; installing makes the system group and gives it the content
# folder /opt/saboq, which holds nothing the package ships; installing again changes nothing. A
# teacher copies content in as the README says, from a folder laid out by ./run, and the other
# teacher creates, replaces and removes any of it, in any letter case; neither can rename, remove
# or overwrite anything shipped, nor add a file beside the program. A learner can write nothing,
# and the installed launcher starts the courseware on that content, a chapter's folder in other
# letter case included. A teacher's links to system files are never followed by removing or
# purging; purging leaves the content with no mode, owner or ACL of the group.
#
# E2E_CASE=teachers: one teacher saves the hotspot table with the editor and with the suggestion,
# then the other teacher does both, and copies a picture over one of the first teacher's, each under
# the usual umask 022.
#
# Needs root (for the namespace and dpkg); expects CPACK, SABOQ_BUILD_DIR, SABOQ_SAMPLEPAGES and
# SABOQ_SOURCE besides what lib.sh needs.
source "$(dirname "$0")/lib.sh"
if [[ $(id -u) != 0 ]] || ! command -v unshare >/dev/null; then
    echo "SKIP: dpkg and the mount namespace need root"
    e2e_failed=0
    exit 77
fi
E2E_CASE=${E2E_CASE:-install}

if [[ -z ${E2E_IN_NAMESPACE:-} ]]; then
    "$CPACK" --config "$SABOQ_BUILD_DIR/CPackConfig.cmake" -B "$e2e_work/cpack" >"$e2e_work/cpack.log" 2>&1 ||
        { cat "$e2e_work/cpack.log" >&2; fail "cpack failed"; }
    deb=$(echo "$e2e_work"/cpack/saboq_*.deb)
    [[ -f $deb ]] || fail "cpack made no saboq .deb"
    getent group saboq >/dev/null && fail "this machine has a group saboq already: the test would not show one made"
    chmod 755 "$e2e_work"
    E2E_IN_NAMESPACE=1 E2E_DEB=$deb unshare --mount --propagation private -- bash "$0" || fail "see above"
    getent group saboq >/dev/null && fail "the machine's own user database was changed"
    passed
    exit 0
fi

# Inside the namespace.
for dir in etc opt usr var; do
    mkdir -p "$e2e_work/overlay/$dir/upper" "$e2e_work/overlay/$dir/work"
    mount -t overlay overlay -o "lowerdir=/$dir,upperdir=$e2e_work/overlay/$dir/upper,workdir=$e2e_work/overlay/$dir/work" "/$dir"
done
export DEBIAN_FRONTEND=noninteractive
chmod 755 "$e2e_work"
deb=$E2E_DEB

# folder_is PATH OWNER:GROUP MODE WHAT
folder_is() {
    local got
    got=$(stat -c '%U:%G %a' "$1")
    [[ $got == "$2 $3" ]] || fail "$4: $1 is $got, expected $2 $3"
}
# An upgrade from a version that shipped the program in /opt/saboq: dpkg removes the folder if it
# is empty, and the new version makes it again as the override says.
mkdir -p "$e2e_work/old/DEBIAN" "$e2e_work/old/opt/saboq"
echo program >"$e2e_work/old/opt/saboq/Saboq"
printf 'Package: saboq\nVersion: 0.0.1\nArchitecture: all\nMaintainer: Saboq team <saboq@example.org>\nDescription: old\n' \
    >"$e2e_work/old/DEBIAN/control"
printf '#!/bin/sh\nset -e\naddgroup --quiet --system saboq\ndpkg-statoverride --update --add root saboq 2775 /opt/saboq\n' \
    >"$e2e_work/old/DEBIAN/postinst"
chmod 755 "$e2e_work/old/DEBIAN/postinst"
dpkg-deb --root-owner-group -b "$e2e_work/old" "$e2e_work/old.deb" >/dev/null
dpkg -i "$e2e_work/old.deb" >"$e2e_work/dpkg-old.log" 2>&1 || { cat "$e2e_work/dpkg-old.log" >&2; fail "the old package did not install"; }
dpkg -i "$deb" >"$e2e_work/dpkg-upgrade.log" 2>&1 || { cat "$e2e_work/dpkg-upgrade.log" >&2; fail "the upgrade failed"; }
[[ ! -e /opt/saboq/Saboq ]] || fail "the upgrade left the old program in the content folder"
folder_is /opt/saboq root:saboq 2775 "upgraded"
dpkg -P saboq >"$e2e_work/dpkg-purge-upgraded.log" 2>&1 || { cat "$e2e_work/dpkg-purge-upgraded.log" >&2; fail "dpkg -P failed"; }
rmdir /opt/saboq

dpkg -i "$deb" >"$e2e_work/dpkg-install.log" 2>&1 || { cat "$e2e_work/dpkg-install.log" >&2; fail "dpkg -i failed"; }
gid=$(getent group saboq | cut -d: -f3) || fail "installing made no group saboq"
((gid < 1000)) || fail "the group saboq is not a system group: $gid"
folder_is /opt/saboq root:saboq 2775 "installed"
folder_is /usr/libexec/saboq root:root 755 "installed"
dpkg -i "$deb" >"$e2e_work/dpkg-again.log" 2>&1 || { cat "$e2e_work/dpkg-again.log" >&2; fail "installing again failed"; }
[[ $(getent group saboq | cut -d: -f3) == "$gid" ]] || fail "installing again changed the group"
folder_is /opt/saboq root:saboq 2775 "installed again"
[[ -z $(dpkg -L saboq | grep '^/opt/saboq') ]] || fail "the package ships in the content folder: $(dpkg -L saboq | grep '^/opt')"

# Homes of their own under the scratch folder (/home is the machine's own).
for user in teacher teacher2 learner; do
    useradd --home-dir "$e2e_work/home-$user" --create-home "$user"
done
adduser --quiet teacher saboq
adduser --quiet teacher2 saboq
as() { setpriv --reuid="$1" --regid="$1" --init-groups -- "${@:2}"; }
# as_session USER COMMAND...: as the user, with nothing of the test's environment but the display.
as_session() {
    as "$1" env -i HOME="$e2e_work/home-$1" DISPLAY="$DISPLAY" PATH=/usr/bin:/bin LANG=C.UTF-8 \
        SDL_AUDIODRIVER=dummy "${@:2}"
}

# The content as ./run lays it out, with the program beside it, readable by all and writable by its
# owner only; the pages are drawn as ./run draws them.
stick=$e2e_work/stick
mkdir -p "$stick"
"$SABOQ_SAMPLEPAGES" "$SABOQ_SOURCE/data/hotspots.tsv" "$SABOQ_SOURCE/data/items.tsv" "$stick" >/dev/null ||
    fail "the sample pages could not be drawn"
cp "$SABOQ" "$(dirname "$SABOQ")/saboq-webengine.so" "$stick/"
# The README's command, as a teacher gives it.
copy_in() {
    as "$1" sh -c "cd '$2' && umask 002 && find . -mindepth 1 -maxdepth 1 ! -name Saboq ! -name saboq-webengine.so -exec cp -r --no-preserve=mode -t /opt/saboq/ {} +"
}

if [[ $E2E_CASE == teachers ]]; then
    chmod -R u=rwX,go=rX "$stick"
    copy_in teacher "$stick" || fail "a teacher cannot copy content in as the README says"
    start_display
    table=/opt/saboq/Images/Muallim/hotspots.tsv
    # saved_by USER WHAT: the table is now a file that user wrote.
    saved_by() {
        [[ $(stat -c %U "$table" 2>/dev/null) == "$1" ]] || fail "$2: the table is $(ls -l "$table" 2>&1)"
    }
    editor_saves() {
        local w
        (as_session "$1" sh -c 'umask 022 && exec saboq-hotspots /opt/saboq') >"$e2e_work/app.log" 2>&1 &
        e2e_app=$!
        for _ in $(seq 300); do
            w=$(xdotool search --onlyvisible --name 'Saboq: bosiladigan joylar muharriri' 2>/dev/null | head -n 1) && [[ -n $w ]] && break
            kill -0 "$e2e_app" 2>/dev/null || fail "$1's editor ended: $(cat "$e2e_work/app.log")"
            sleep 0.1
        done
        [[ -n $w ]] || fail "$1's editor showed no window"
        sleep 1
        xdotool windowfocus "$w" 2>/dev/null || true
        xdotool key ctrl+s
        for _ in $(seq 100); do
            [[ $(stat -c %U "$table" 2>/dev/null) == "$1" ]] && break
            [[ -n $(box_window 'Saboq — bosiladigan joylar muharriri') ]] && break
            sleep 0.1
        done
        saved_by "$1" "$1 saved with the editor ($(visible_boxes))"
        kill "$e2e_app"
        wait "$e2e_app" 2>/dev/null || true
        e2e_app=
    }
    # suggest_saves USER PAGE: a page the table does not hold as suggested yet, or nothing is written.
    suggest_saves() {
        local status=0
        as_session "$1" sh -c "umask 022 && exec saboq-hotspots suggest --write /opt/saboq $2" \
            >"$e2e_work/suggest.log" 2>&1 || status=$?
        [[ $status == 0 || $status == 1 ]] || fail "$1's suggest --write ended with $status: $(cat "$e2e_work/suggest.log")"
        saved_by "$1" "$1 saved with suggest --write"
    }
    editor_saves teacher
    suggest_saves teacher 01.1
    suggest_saves teacher2 02.1
    editor_saves teacher2
    as teacher2 sh -c "umask 022 && cp '$stick/Images/Muallim/01.1.jpeg' /opt/saboq/Images/Muallim/02.1.jpeg" ||
        fail "the second teacher cannot copy a picture over the first teacher's"
    e2e_failed=0
    exit 0
fi

# The shipped files, links and folders: a teacher can neither rename, remove nor overwrite them, nor
# put anything beside them. The program's folder is where the toolkit looks for plugins and a
# qt.conf of its own.
mapfile -t shipped < <(dpkg -L saboq | grep -v '^/\.$')
for path in "${shipped[@]}"; do
    [[ $path == /usr/libexec/saboq* || $path == /usr/bin/saboq* || $path == /usr/share/*saboq* ]] || continue
    if as teacher sh -c "mv '$path' '$path.x'" 2>/dev/null || as teacher rm -rf "$path" 2>/dev/null ||
        { [[ ! -d $path && ! -L $path ]] && as teacher sh -c ": >'$path'" 2>/dev/null; } ||
        as teacher sh -c "ln -sfn /tmp '$path'" 2>/dev/null; then
        fail "a teacher changed the shipped $path"
    fi
done
for beside in /usr/libexec/saboq/qt.conf /usr/libexec/saboq/platforms /usr/libexec/saboq/Saboq.x; do
    as teacher mkdir "$beside" 2>/dev/null && fail "a teacher made $beside beside the program"
done
said=$(dpkg --verify saboq 2>&1) || true
[[ -z $said ]] || fail "dpkg --verify after the teacher's tries: $said"

# The teacher copies the content from a folder made by ./run, the program in it too; its chapters'
# folder in other letter case, as the courseware finds it.
content_folder >/dev/null
mkdir -p "$stick/html/tajwid"
chapter_7="200 40 160"
cat >"$stick/html/tajwid/07.Qir. & Tajw. ilmi.htm" <<HTML
<!DOCTYPE html><html><head><meta charset="utf-8"></head><body style="background:rgb(${chapter_7// /,})"></body></html>
HTML
cp -r "$e2e_work/content/." "$stick/"
chmod -R u=rwX,go=rX "$stick"
copy_in teacher "$stick" || fail "a teacher cannot copy content in as the README says"
[[ -e /opt/saboq/Saboq || -e /opt/saboq/saboq-webengine.so ]] && fail "the README's command copied the program too"
for made in Images/Muallim/01.1.jpeg Images/Muallim html; do
    [[ $(stat -c %G "/opt/saboq/$made") == saboq ]] || fail "$made is in group $(stat -c %G "/opt/saboq/$made"), not saboq"
    [[ -d /opt/saboq/$made && ! -g /opt/saboq/$made ]] && fail "the folder $made is not set-group-id"
done

# The other teacher has the content in hand, at the top of the folder too and in any letter case,
# whatever the first teacher's umask: makes, replaces (by renaming over) and removes.
for path in Basm.mp3 BASM.MP3 html/tajwid/01.Kirish.htm Images/Muallim/hotspots.tsv Images/Muallim/01.1.JPEG \
    "Muallim(sound)/01.1/01.04.mp3"; do
    as teacher sh -c "umask 022 && echo one >'/opt/saboq/$path'" || fail "a teacher cannot make $path"
    as teacher2 sh -c "echo two >'/opt/saboq/$path.new' && mv '/opt/saboq/$path.new' '/opt/saboq/$path'" ||
        fail "the second teacher cannot replace the first teacher's $path"
    as teacher sh -c "echo three >'/opt/saboq/$path'" || fail "a teacher cannot overwrite the other teacher's $path"
    as teacher2 rm "/opt/saboq/$path" || fail "the second teacher cannot remove $path"
done
as teacher2 mv /opt/saboq/Images /opt/saboq/IMAGES && as teacher mv /opt/saboq/IMAGES /opt/saboq/Images ||
    fail "the teachers cannot rename each other's folders"
cp "$SABOQ_TEST_FIXTURES/audio/tone880.mp3" "$e2e_work/Basm.mp3" && chmod 644 "$e2e_work/Basm.mp3"
as teacher cp "$e2e_work/Basm.mp3" /opt/saboq/Basm.mp3

# A learner can write nothing: not in the content, not beside the program.
for path in /opt/saboq/new /opt/saboq/Basm.mp3 /opt/saboq/Images/Muallim/new /opt/saboq/Images/Muallim/01.1.jpeg \
    /usr/libexec/saboq/new /usr/libexec/saboq/HTML/new; do
    as learner sh -c "echo x >>'$path'" 2>/dev/null && fail "a learner could write $path"
done

# The learner starts the installed launcher from the desktop's entry and opens chapter 7, whose
# folder is html/tajwid in the content.
start_display
prelocate "$E2E_SIZE" Form2/SpeedButton4 Form4/b007 Form4/Qaytish Form2/SpeedButton1
prelocate --rect "$E2E_SIZE" Form4/Panel9
(cd / && as_session learner saboq) >"$e2e_work/app.log" 2>&1 &
e2e_app=$!
wait_for visible_screens "Form2" 40
click Form2/SpeedButton4
wait_for visible_screens "Form4" 10
click Form4/b007
read -r l t w h <<<"$(locate --rect "$E2E_SIZE" Form4/Panel9)"
got=
for _ in $(seq 150); do
    got=$(colour "$(shot chapter-7)" $((l + w / 4)) $((t + h / 4)) $((w / 2)) $((h / 2)))
    near "${got% *}" "$chapter_7" && break
    sleep 0.2
done
near "${got% *}" "$chapter_7" || fail "the installed courseware did not show chapter 7 from html/tajwid: '$got'"
click Form4/Qaytish
wait_for visible_screens "Form2" 10
click Form2/SpeedButton1
expect_exit 0

# A teacher's links to system files and folders, at the top and deeper: removing and purging leave
# what they lead to as it was (owner, group, mode, ACL).
setgid_program=$(find /usr/bin -maxdepth 1 -type f -perm -2000 | head -n 1)
[[ -n $setgid_program ]] || fail "no set-group-id program here to link to"
targets=(/etc/shadow "$setgid_program" /etc /usr/lib)
as teacher ln -s /etc/shadow /opt/saboq/a
as teacher ln -s "$setgid_program" /opt/saboq/Images/b
as teacher ln -s /etc /opt/saboq/Images/Muallim/c
as teacher ln -s /usr/lib "/opt/saboq/Muallim(sound)/d"
targets_state() {
    local t
    for t in "${targets[@]}"; do
        echo "$t $(stat -c '%U:%G %a' "$t") $(getfacl -cp "$t" 2>/dev/null | tr '\n' ' ')"
    done
    stat -c '%n %U:%G %a' /etc/* 2>/dev/null
}
targets_state >"$e2e_work/targets-before"

dpkg -r saboq >"$e2e_work/dpkg-remove.log" 2>&1 || { cat "$e2e_work/dpkg-remove.log" >&2; fail "dpkg -r failed"; }
[[ ! -e /usr/libexec/saboq/Saboq && ! -e /usr/bin/saboq ]] || fail "removing left the program"
[[ -f /opt/saboq/Images/Muallim/01.1.jpeg ]] || fail "removing lost the content"
getent group saboq >/dev/null || fail "removing removed the group"
id -nG teacher | grep -qw saboq || fail "removing took the teacher out of the group"
changed=$(targets_state | diff "$e2e_work/targets-before" - | grep '^[<>]' | grep -v '^. /etc/g\(roup\|shadow\)-\? ' || true)
[[ -z $changed ]] || fail "removing changed what a teacher's link leads to: $changed"

dpkg -P saboq >"$e2e_work/dpkg-purge.log" 2>&1 || { cat "$e2e_work/dpkg-purge.log" >&2; fail "dpkg -P failed"; }
[[ -z $(cat "$e2e_work/dpkg-purge.log" | grep -i 'saboq:') ]] || fail "purging said: $(cat "$e2e_work/dpkg-purge.log")"
getent group saboq >/dev/null && fail "purging kept the group"
[[ -f /opt/saboq/Images/Muallim/01.1.jpeg && -f "/opt/saboq/html/tajwid/07.Qir. & Tajw. ilmi.htm" ]] ||
    fail "purging lost the content"
changed=$(targets_state | diff "$e2e_work/targets-before" - | grep '^[<>]' | grep -v '^. /etc/g\(roup\|shadow\)-\? ' || true)
[[ -z $changed ]] || fail "purging changed what a teacher's link leads to: $changed"
[[ -L /opt/saboq/a && $(readlink /opt/saboq/a) == /etc/shadow ]] || fail "purging changed the teacher's link"
folder_is /opt/saboq root:root 755 "purged"
left=$(find -P /opt/saboq \( -gid "$gid" ! -type l \) -o \( -type d -perm -2000 \) -o \( ! -type l -perm -g+w \))
[[ -z $left ]] || fail "purging left the group's owner or mode on: $left"
left=$(getfacl -R -s -P -p /opt/saboq 2>/dev/null)
[[ -z $left ]] || fail "purging left ACLs: $left"
dpkg-statoverride --list /opt/saboq >/dev/null && fail "purging kept the folder's owner and mode in dpkg"
e2e_failed=0
exit 0
