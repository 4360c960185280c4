#!/usr/bin/env bash
# The Debian package installed, removed and purged by dpkg itself, with its maintainer scripts, on a
# copy of this machine that no one else sees: in a mount namespace of its own, /etc, /opt, /usr and
# /var are overlays whose changes land in scratch folders. Installing creates the system group
# saboq and gives it /opt/saboq (root:saboq, 2775); installing again changes nothing; a teacher in
# the group copies content in, which stays in the group and, whatever the teacher's umask, writable
# by another teacher, and a learner outside it cannot; removing
# keeps the content and the group, purging removes the group and leaves the content to root's group.
# Needs root (for the namespace and dpkg); expects CPACK and SABOQ_BUILD_DIR besides what lib.sh
# needs.
source "$(dirname "$0")/lib.sh"
if [[ $(id -u) != 0 ]] || ! command -v unshare >/dev/null; then
    echo "SKIP: dpkg and the mount namespace need root"
    e2e_failed=0
    exit 77
fi

"$CPACK" --config "$SABOQ_BUILD_DIR/CPackConfig.cmake" -B "$e2e_work/cpack" >"$e2e_work/cpack.log" 2>&1 ||
    { cat "$e2e_work/cpack.log" >&2; fail "cpack failed"; }
deb=$(echo "$e2e_work"/cpack/saboq_*.deb)
[[ -f $deb ]] || fail "cpack made no saboq .deb"
getent group saboq >/dev/null && fail "this machine has a group saboq already: the test would not show one made"

cat >"$e2e_work/inside.sh" <<'INSIDE'
set -euo pipefail
deb=$1
work=$2
fail() { echo "FAIL: $*" >&2; exit 1; }
for dir in etc opt usr var; do
    mkdir -p "$work/overlay/$dir/upper" "$work/overlay/$dir/work"
    mount -t overlay overlay -o "lowerdir=/$dir,upperdir=$work/overlay/$dir/upper,workdir=$work/overlay/$dir/work" "/$dir"
done
export DEBIAN_FRONTEND=noninteractive
# The teachers read the content they copy from the scratch folder.
chmod 755 "$work"

# folder_is OWNER:GROUP MODE WHAT
folder_is() {
    local got
    got=$(stat -c '%U:%G %a' /opt/saboq)
    [[ $got == "$1 $2" ]] || fail "$3: /opt/saboq is $got, expected $1 $2"
}

dpkg -i "$deb" >"$work/dpkg-install.log" 2>&1 || { cat "$work/dpkg-install.log" >&2; fail "dpkg -i failed"; }
getent group saboq >/dev/null || fail "installing made no group saboq"
gid=$(getent group saboq | cut -d: -f3)
(( gid < 1000 )) || fail "the group saboq is not a system group: $gid"
folder_is root:saboq 2775 "installed"
dpkg -i "$deb" >"$work/dpkg-again.log" 2>&1 || { cat "$work/dpkg-again.log" >&2; fail "installing again failed"; }
[[ $(getent group saboq | cut -d: -f3) == "$gid" ]] || fail "installing again changed the group"
folder_is root:saboq 2775 "installed again"

# Two teachers, as a technician adds them, and a learner (no homes: /home is the machine's own);
# the content as it comes on a stick, readable by all and writable by its owner only.
for user in teacher teacher2 learner; do useradd --no-create-home "$user"; done
adduser --quiet teacher saboq
adduser --quiet teacher2 saboq
mkdir -p "$work/stick/Images/Muallim"
echo page >"$work/stick/Images/Muallim/01.1.jpeg"
chmod -R u=rwX,go=rX "$work/stick"
as() { setpriv --reuid="$1" --regid="$1" --init-groups -- "${@:2}"; }
as teacher sh -c "umask 002 && cp -r --no-preserve=mode '$work/stick/.' /opt/saboq/" ||
    fail "a teacher in the group saboq cannot copy content in as the guide says"
for made in Images/Muallim/01.1.jpeg Images/Muallim; do
    [[ $(stat -c %G "/opt/saboq/$made") == saboq ]] || fail "$made is in group $(stat -c %G "/opt/saboq/$made"), not saboq"
    [[ -d /opt/saboq/$made && ! -g /opt/saboq/$made ]] && fail "the folder $made is not set-group-id"
done
# What one teacher copied or made, under the usual umask too, the other may replace, as the editor
# replaces its table (keeping the old file's mode).
as teacher sh -c 'umask 022 && echo table >/opt/saboq/Images/Muallim/hotspots.tsv'
as teacher2 sh -c 'echo other >/opt/saboq/Images/Muallim/hotspots.tsv && echo page >/opt/saboq/Images/Muallim/01.1.jpeg' ||
    fail "a second teacher cannot write what the first made: $(ls -l /opt/saboq/Images/Muallim)"
if as learner touch /opt/saboq/Basm.mp3 2>/dev/null || as learner touch /opt/saboq/Images/Muallim/01.1.jpeg 2>/dev/null; then
    fail "a learner outside the group can write in /opt/saboq"
fi

dpkg -r saboq >"$work/dpkg-remove.log" 2>&1 || { cat "$work/dpkg-remove.log" >&2; fail "dpkg -r failed"; }
[[ ! -e /opt/saboq/Saboq && ! -e /usr/bin/saboq ]] || fail "removing left the program"
[[ -f /opt/saboq/Images/Muallim/01.1.jpeg ]] || fail "removing lost the content"
getent group saboq >/dev/null || fail "removing removed the group"
[[ -n $(id -nG teacher | grep -w saboq) ]] || fail "removing took the teacher out of the group"

dpkg -P saboq >"$work/dpkg-purge.log" 2>&1 || { cat "$work/dpkg-purge.log" >&2; fail "dpkg -P failed"; }
getent group saboq >/dev/null && fail "purging kept the group"
[[ -f /opt/saboq/Images/Muallim/01.1.jpeg ]] || fail "purging lost the content"
[[ -z $(find /opt/saboq -nogroup) ]] || fail "purging left content of no group: $(find /opt/saboq -nogroup)"
dpkg-statoverride --list /opt/saboq >/dev/null && fail "purging kept the folder's owner and mode in dpkg"
exit 0
INSIDE
unshare --mount --propagation private -- bash "$e2e_work/inside.sh" "$deb" "$e2e_work" || fail "see above"
getent group saboq >/dev/null && fail "the machine's own user database was changed"
passed
