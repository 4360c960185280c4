#!/usr/bin/env bash
# The Debian package: made by CPack from the build, unpacked into a scratch root, holding exactly the
# program, the launcher, the desktop entry, the icon and the content checker, the hotspot editor with
# its own entry and the teacher's guide, with dependencies this machine has; the installed checker,
# run from elsewhere, reports on the scratch content folder; the installed launcher, pointed at that
# folder, starts the program there, which reaches the menu and ends with exit code 0 from its exit mark.
# Expects CPACK and SABOQ_BUILD_DIR besides what lib.sh needs.
source "$(dirname "$0")/lib.sh"

"$CPACK" --config "$SABOQ_BUILD_DIR/CPackConfig.cmake" -B "$e2e_work/cpack" >"$e2e_work/cpack.log" 2>&1 ||
    { cat "$e2e_work/cpack.log" >&2; fail "cpack failed"; }
debs=("$e2e_work"/cpack/saboq_*.deb)
[[ ${#debs[@]} == 1 && -f ${debs[0]} ]] || fail "cpack made no single saboq .deb: ${debs[*]}"
deb=${debs[0]}

[[ $(dpkg-deb -f "$deb" Package) == saboq ]] || fail "the package is not named saboq"
files=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sort | tr '\n' ' ')
expected="./opt/saboq/Saboq ./usr/bin/saboq ./usr/bin/saboq-check ./usr/bin/saboq-hotspots"
expected+=" ./usr/share/applications/saboq-hotspots.desktop ./usr/share/applications/saboq.desktop"
expected+=" ./usr/share/doc/saboq/oqituvchi-qollanmasi.md ./usr/share/doc/saboq/saboq-hotspots.png"
expected+=" ./usr/share/icons/hicolor/128x128/apps/saboq.png "
[[ $files == "$expected" ]] || fail "the package holds '$files', expected '$expected'"

# Every dependency, or one of its alternatives, is installed here in a version that satisfies it.
depends=$(dpkg-deb -f "$deb" Depends)
for need in libqt6widgets6 libqt6webenginewidgets6 libsdl2 libmpg123 libjpeg fonts-wine fonts-liberation2; do
    [[ $depends == *"$need"* ]] || fail "Depends does not name $need: $depends"
done
IFS=',' read -ra clauses <<<"$depends"
for clause in "${clauses[@]}"; do
    met=
    IFS='|' read -ra alternatives <<<"$clause"
    for alt in "${alternatives[@]}"; do
        read -r name relation version <<<"${alt//[()]/ }"
        name=${name%%:*}
        installed=$(dpkg-query -W -f='${Status} ${Version}\n' "$name" 2>/dev/null | sed -n 's/^install ok installed //p' | head -n1)
        [[ -n $installed ]] || continue
        if [[ -z $relation ]] || dpkg --compare-versions "$installed" "$relation" "$version"; then
            met=1
            break
        fi
    done
    [[ -n $met ]] || fail "dependency not met on this machine: $clause"
done

root=$e2e_work/root
dpkg-deb -x "$deb" "$root"
grep -qx 'Exec=saboq' "$root/usr/share/applications/saboq.desktop" || fail "the desktop entry does not run saboq"
grep -qx 'Icon=saboq' "$root/usr/share/applications/saboq.desktop" || fail "the desktop entry names no icon saboq"
grep -qx 'Exec=saboq-hotspots' "$root/usr/share/applications/saboq-hotspots.desktop" ||
    fail "the teachers' desktop entry does not run saboq-hotspots"
grep -qx 'Categories=Education;' "$root/usr/share/applications/saboq-hotspots.desktop" ||
    fail "the teachers' desktop entry is not in the Education menu"
[[ $(identify -format %wx%h "$root/usr/share/icons/hicolor/128x128/apps/saboq.png") == 128x128 ]] ||
    fail "the icon is not 128x128"

# A missing content folder: a message and a failure, no program.
if message=$(SABOQ_CONTENT=$e2e_work/nowhere "$root/usr/bin/saboq" 2>&1); then
    fail "the launcher succeeded without a content folder"
fi
[[ $message == *"$e2e_work/nowhere"* ]] || fail "the launcher did not name the missing folder: $message"

# The installed checker needs nothing beside it: run from another folder, it names what the content
# folder lacks (all but the opening clip and the preset clip) and the geometry in use, and fails.
cp -r "$(content_folder)/." "$root/opt/saboq/"
status=0
report=$(cd "$e2e_work" && "$root/usr/bin/saboq-check" "$root/opt/saboq") || status=$?
[[ $status == 1 ]] || fail "the installed saboq-check ended with $status on an incomplete folder: $report"
[[ $report == *"hotspots.tsv: yo'q; dasturning ichki jadvali ishlatiladi."* ]] ||
    fail "the installed saboq-check did not report the geometry: $report"
[[ $(tail -n 1 <<<"$report") == "$root/opt/saboq: 1 615 ta fayl tekshirildi, 1 613 tasi yo'q, 0 tasi buzilgan." ]] ||
    fail "the installed saboq-check ends: $(tail -n 1 <<<"$report")"

# The launcher started elsewhere finds the program and its content in SABOQ_CONTENT.
export SABOQ_CONTENT=$root/opt/saboq
SABOQ=$root/usr/bin/saboq
start_display
start_program "$e2e_work"
wait_for visible_screens "Form2" 15
click Form2/SpeedButton1
expect_exit 0
passed
