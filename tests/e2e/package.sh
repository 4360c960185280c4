#!/usr/bin/env bash
# The Debian package: made by CPack from the build, unpacked into a scratch root, holding exactly the
# program with its links to the documents' folder, the launcher, the desktop entry, the AppStream
# entry, the icons and the content checker, the hotspot editor with its own entry and the teacher's
# guide, the copyright, changelog and manual pages, with dependencies this machine has; lintian finds
# nothing to say, not even at its pedantic level, the desktop and AppStream entries are valid, the
# programs hardened as Debian hardens them, the manual pages dated as the release; the installed checker,
# run from elsewhere, reports on the scratch content folder; the installed launcher, pointed at that
# folder, starts the program there, which reaches the menu and ends with exit code 0 from its exit mark.
# Expects CPACK, SABOQ_BUILD_DIR and SABOQ_SOURCE (the source tree) besides what lib.sh needs.
source "$(dirname "$0")/lib.sh"

"$CPACK" --config "$SABOQ_BUILD_DIR/CPackConfig.cmake" -B "$e2e_work/cpack" >"$e2e_work/cpack.log" 2>&1 ||
    { cat "$e2e_work/cpack.log" >&2; fail "cpack failed"; }
debs=("$e2e_work"/cpack/saboq_*.deb)
[[ ${#debs[@]} == 1 && -f ${debs[0]} ]] || fail "cpack made no single saboq .deb: ${debs[*]}"
deb=${debs[0]}

[[ $(dpkg-deb -f "$deb" Package) == saboq ]] || fail "the package is not named saboq"
files=$(dpkg-deb -c "$deb" | awk '$1 !~ /^[dl]/ {print $6}' | sort | tr '\n' ' ')
expected="./usr/bin/saboq ./usr/bin/saboq-check ./usr/bin/saboq-hotspots ./usr/libexec/saboq/Saboq"
expected+=" ./usr/libexec/saboq/saboq-webengine.so"
expected+=" ./usr/share/applications/saboq-hotspots.desktop ./usr/share/applications/saboq.desktop"
expected+=" ./usr/share/doc/saboq/changelog.gz ./usr/share/doc/saboq/copyright"
expected+=" ./usr/share/doc/saboq/oqituvchi-qollanmasi.md ./usr/share/doc/saboq/saboq-hotspots.png"
expected+=" ./usr/share/icons/hicolor/128x128/apps/saboq.png ./usr/share/icons/hicolor/scalable/apps/saboq.svg"
expected+=" ./usr/share/man/man1/saboq-check.1.gz ./usr/share/man/man1/saboq-hotspots.1.gz"
expected+=" ./usr/share/man/man1/saboq.1.gz ./usr/share/man/uz/man1/saboq-check.1.gz"
expected+=" ./usr/share/man/uz/man1/saboq-hotspots.1.gz ./usr/share/man/uz/man1/saboq.1.gz"
expected+=" ./usr/share/metainfo/org.example.saboq.metainfo.xml "
[[ $files == "$expected" ]] || fail "the package holds '$files', expected '$expected'"
# Beside the program, a link for each spelling of the documents' folder into the content folder.
links=$(dpkg-deb -c "$deb" | awk '$1 ~ /^l/ {print $6, $8}' | sort)
expected=$(for a in H h; do for b in T t; do for c in M m; do for d in L l; do
    echo "./usr/libexec/saboq/$a$b$c$d /opt/saboq/$a$b$c$d"; done; done; done; done | sort)
[[ $links == "$expected" ]] || fail "the package's links are '$links', expected '$expected'"

# Every dependency, or one of its alternatives, is installed here in a version that satisfies it.
depends=$(dpkg-deb -f "$deb" Depends)
for need in libqt6widgets6 libqt6webenginewidgets6 libsdl2 libmpg123 libjpeg fonts-wine fonts-liberation2 \
    fonts-dejavu-core adduser acl; do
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

# A face the package depends on draws every character beyond Latin-1 that the teachers' editor
# writes ("✓", "✗", dashes): only such a face is sure to be on a fresh system.
drawn=$(LC_ALL=C.UTF-8 grep -ohP '[^\x{00}-\x{FF}]' "$SABOQ_SOURCE"/src/teachers/hotspots/*.cpp | sort -u |
    while read -r c; do printf '%X ' "'$c"; done)
[[ $drawn == *2713* ]] || fail "the editor's characters were not found in its source: $drawn"
covered=
for face in $(fc-list ":charset=$drawn" file | cut -d: -f1); do
    owner=$(dpkg -S "$face" 2>/dev/null | cut -d: -f1) || continue
    [[ -n $owner && $depends == *"$owner"* ]] && covered=$owner
done
[[ -n $covered ]] || fail "no face of a package the package depends on draws all of U+${drawn// / U+}"

# lintian at every level; what it may not say is overridden in the package with its reason.
command -v lintian >/dev/null || fail "lintian is not installed (scripts/install-deps)"
said=$(lintian --info --pedantic --display-experimental "$deb" 2>&1 | grep -v 'running with root privileges' || true)
[[ -z $said ]] || fail "lintian says:
$said"

root=$e2e_work/root
dpkg-deb -x "$deb" "$root"
command -v desktop-file-validate >/dev/null || fail "desktop-file-validate is not installed (scripts/install-deps)"
for entry in "$root"/usr/share/applications/*.desktop; do
    said=$(desktop-file-validate "$entry" 2>&1) || fail "$(basename "$entry") is not valid: $said"
    [[ -z $said ]] || fail "desktop-file-validate on $(basename "$entry"): $said"
    keywords=$(sed -n 's/^Keywords=//p' "$entry")
    for word in "Qur'on" Quran arab Arabic alifbo; do
        [[ ";$keywords" == *";$word;"* ]] || fail "$(basename "$entry") has no keyword $word: $keywords"
    done
done

# All that Debian's build flags give on amd64: PIE, stack protector, fortify, relro, bind-now, and
# stack clash and control-flow protection. hardening-check finds the probes of the first only in a
# function with a frame larger than a page (there may be none: then it says "unknown"), and the
# second by the program's IBT and SHSTK property, which the linker drops here because Debian 12's
# C library start files lack it (every program on this system has "no"); so the second is seen in
# the code itself, every function of which begins with its landing instruction.
command -v hardening-check >/dev/null || fail "hardening-check is not installed (scripts/install-deps)"
for program in usr/libexec/saboq/Saboq usr/libexec/saboq/saboq-webengine.so usr/bin/saboq-check usr/bin/saboq-hotspots; do
    said=$(hardening-check "$root/$program" 2>&1) || true
    # A shared module is position-independent by nature. Built with the same flags, the web
    # engine's module holds no checked call the tool can see: fortify replaces a call only where
    # the compiler knows the buffer's size, and in this code it never does.
    pie="Position Independent Executable: yes"
    fortify="Fortify Source functions: yes"
    if [[ $program == *.so ]]; then
        pie="Position Independent Executable: no, regular shared library"
        fortify="Fortify Source functions: "
    fi
    for feature in "$pie" "Stack protected: yes" "$fortify" "Read-only relocations: yes" "Immediate binding: yes"; do
        [[ $said == *"$feature"* ]] || fail "hardening-check on $program does not say '$feature': $said"
    done
    [[ $said == *"Stack clash protection: yes"* || $said == *"Stack clash protection: unknown"* ]] ||
        fail "hardening-check on $program: $said"
    landings=$(objdump -d --no-show-raw-insn "$root/$program" | grep -c $'\tendbr64' || true)
    ((landings > 100)) || fail "$program was built without control-flow protection: $landings landing instructions"
done
command -v appstreamcli >/dev/null || fail "appstreamcli is not installed (scripts/install-deps)"
said=$(appstreamcli validate --no-net --pedantic "$root"/usr/share/metainfo/*.metainfo.xml 2>&1) ||
    fail "the AppStream entry is not valid: $said"
grep -qx '  <launchable type="desktop-id">saboq.desktop</launchable>' "$root"/usr/share/metainfo/*.metainfo.xml ||
    fail "the AppStream entry does not launch saboq.desktop"
grep -q '<svg' "$root/usr/share/icons/hicolor/scalable/apps/saboq.svg" || fail "the scalable icon is no SVG"

# The manual pages: every one formats without a warning, the Uzbek ones in Uzbek.
for page in "$root"/usr/share/man/man1/*.1.gz "$root"/usr/share/man/uz/man1/*.1.gz; do
    said=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null) || fail "man cannot format $page"
    [[ -z $said ]] || fail "man warns on ${page#"$root"}: $said"
done
[[ $(MANWIDTH=80 man -l "$root/usr/share/man/uz/man1/saboq.1.gz" 2>/dev/null) == *"CHIQISH KODI"* ]] ||
    fail "the Uzbek manual page of saboq is not in Uzbek"
# Dated as the release, with an Uzbek header on the Uzbek pages; every file they name is installed.
released=$(date -u -d "$(dpkg-parsechangelog -l "$SABOQ_SOURCE/packaging/changelog" -SDate)" +%Y-%m-%d)
for page in "$root"/usr/share/man/man1/*.1.gz "$root"/usr/share/man/uz/man1/*.1.gz; do
    header=$(gzip -dc "$page" | grep -m1 '^\.TH')
    [[ $header == *"\"$released\""* ]] || fail "${page#"$root"} is not dated $released: $header"
    [[ $page != */uz/* || $header == *'"Foydalanuvchi buyruqlari"'* ]] || fail "${page#"$root"} has no Uzbek header: $header"
    for named in $(MANWIDTH=200 man -l "$page" 2>/dev/null | grep -o '/usr/[^ ,;:()]*' | sed 's/\.$//' | sort -u); do
        [[ -e $root$named || -L $root$named ]] || fail "${page#"$root"} names $named, which the package does not install"
    done
done

# The changelog is the package's own version's.
[[ $(gzip -dc "$root/usr/share/doc/saboq/changelog.gz" | head -n 1) == "saboq ($(dpkg-deb -f "$deb" Version)) "* ]] ||
    fail "the changelog begins: $(gzip -dc "$root/usr/share/doc/saboq/changelog.gz" | head -n 1)"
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
mkdir -p "$root/opt/saboq"
cp -r "$(content_folder)/." "$root/opt/saboq/"
status=0
report=$(cd "$e2e_work" && "$root/usr/bin/saboq-check" "$root/opt/saboq") || status=$?
[[ $status == 1 ]] || fail "the installed saboq-check ended with $status on an incomplete folder: $report"
[[ $report == *"hotspots.tsv: yo'q; dasturning ichki jadvali ishlatiladi."* ]] ||
    fail "the installed saboq-check did not report the geometry: $report"
[[ $(tail -n 1 <<<"$report") == "$root/opt/saboq: 1 615 ta fayl tekshirildi, 1 613 tasi yo'q, 0 tasi buzilgan." ]] ||
    fail "the installed saboq-check ends: $(tail -n 1 <<<"$report")"

# The launcher started elsewhere finds a folder's own program and its content in SABOQ_CONTENT.
cp "$root/usr/libexec/saboq/Saboq" "$root/opt/saboq/Saboq"
export SABOQ_CONTENT=$root/opt/saboq
SABOQ=$root/usr/bin/saboq
start_display
start_program "$e2e_work"
wait_for visible_screens "Form2" 15
click Form2/SpeedButton1
expect_exit 0
passed
