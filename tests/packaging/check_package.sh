#!/usr/bin/env bash
# Builds the Debian package from a build folder with CPack, as a release is built, and checks
# what a user gets from it: every file of the install in the package, the dependencies computed
# from the binary, the maintainer script that reloads the udev rules, desktop files that the
# desktop's own validators accept, and a program that starts from the unpacked tree (no system
# install). Works on any build folder; the binary's own libraries decide the dependencies.
#
# Usage: check_package.sh <build folder> <source folder> <cpack>
set -euo pipefail

build=$1
source=$2
cpack=$3

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

for tool in dpkg-deb dpkg-shlibdeps desktop-file-validate appstreamcli; do
  command -v "$tool" >/dev/null || { echo "missing $tool (scripts/install-deps installs it)" >&2; exit 1; }
done

# gzip keeps the check quick on a large unoptimised binary; the release uses CPack's default.
if ! "$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" \
       -D CPACK_DEBIAN_COMPRESSION_TYPE=gzip >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log" >&2
  echo "FAIL: cpack" >&2
  exit 1
fi
debs=("$work"/out/*.deb)
[[ ${#debs[@]} -eq 1 && -f ${debs[0]} ]] || { echo "FAIL: expected one .deb, got ${debs[*]}" >&2; exit 1; }
deb=${debs[0]}
echo "package: $(basename "$deb")"

# --- the file list ------------------------------------------------------------------------
dpkg-deb -c "$deb" | awk '{ print $6 }' | sed 's|^\./|/|; s|/$||' | sort >"$work/files"
program=/usr/lib/zintor-q57-mouse
expected=(
  /usr/bin/zintor-q57-mouse
  "$program/zintor-q57-mouse"
  "$program/config.xml"
  "$program/language/1033.lan"
  "$program/language/2052.lan"
  "$program/logo/app_icon.png"
  /usr/share/applications/zintor-q57-mouse.desktop
  /usr/share/metainfo/example.zintor.Q57Mouse.metainfo.xml
  /usr/share/icons/hicolor/scalable/apps/zintor-q57-mouse.svg
  /usr/share/man/man1/zintor-q57-mouse.1.gz
  /usr/lib/udev/rules.d/70-zintor-q57-mouse.rules
)
for size in 16 22 24 32 48 64 128 256; do
  expected+=("/usr/share/icons/hicolor/${size}x${size}/apps/zintor-q57-mouse.png")
done
# Everything the program finds beside itself in the build tree must be beside it installed too.
while IFS= read -r f; do
  expected+=("$program/${f#"$build/bin/"}")
done < <(find "$build/bin" -type f \( -name '*.png' -o -name '*.gif' -o -name '*.lan' -o -name '*.xml' \))
for f in "${expected[@]}"; do
  grep -qxF -- "$f" "$work/files" || fail "the package lacks $f"
done
# Nothing of the build's own (stamps, test programs, sanitizer logs) rides along.
if grep -E '/\.|/tests?/|\.stamp$|\.log$' "$work/files"; then fail "the package holds build files"; fi

# --- control data -------------------------------------------------------------------------
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for lib in libqt6widgets6 libqt6core6 libhidapi-hidraw0 libudev1 libsqlite3-0 qt6-qpa-plugins; do
  [[ "$depends" == *"$lib"* ]] || fail "Depends lacks $lib"
done
dpkg-deb -e "$deb" "$work/control"
if [[ -x "$work/control/postinst" ]]; then
  grep -q 'udevadm control --reload-rules' "$work/control/postinst" || fail "postinst does not reload the udev rules"
  sh -n "$work/control/postinst" || fail "postinst is not valid sh"
else
  fail "no executable postinst"
fi

# --- the unpacked tree --------------------------------------------------------------------
root="$work/root"
dpkg-deb -x "$deb" "$root"
link=$(readlink "$root/usr/bin/zintor-q57-mouse" || true)
[[ "$link" == ../lib/zintor-q57-mouse/zintor-q57-mouse ]] || fail "bin/zintor-q57-mouse links to '$link'"
version_line=$(env -u DISPLAY -u WAYLAND_DISPLAY "$root/usr/bin/zintor-q57-mouse" --version) ||
  fail "the unpacked program does not start with --version"
version=$(dpkg-deb -f "$deb" Version)
[[ "$version_line" == "zintor-q57-mouse $version" ]] ||
  fail "--version says '$version_line', the package is $version"
metainfo="$root/usr/share/metainfo/example.zintor.Q57Mouse.metainfo.xml"
grep -q "<release version=\"$version\"" "$metainfo" ||
  fail "the AppStream releases do not name version $version"
cmp -s "$root/usr/lib/udev/rules.d/70-zintor-q57-mouse.rules" "$source/packaging/udev/70-zintor-q57-mouse.rules" ||
  fail "the packaged udev rule differs from packaging/udev"

desktop="$root/usr/share/applications/zintor-q57-mouse.desktop"
desktop-file-validate "$desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli validate"
# The entry's icon and program are the ones installed.
icon=$(sed -n 's/^Icon=//p' "$desktop")
[[ -f "$root/usr/share/icons/hicolor/scalable/apps/$icon.svg" ]] || fail "no icon named $icon"
exec_program=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")
[[ -e "$root/usr/bin/$exec_program" ]] || fail "Exec names $exec_program, not an installed program"
head -c 200 "$root/usr/share/icons/hicolor/scalable/apps/$icon.svg" | grep -q '<svg' || fail "the scalable icon is no SVG"

if [[ $failures -ne 0 ]]; then
  echo "$failures package check(s) failed" >&2
  exit 1
fi
echo "package checks passed"
