#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# debian_package.sh BUILD: makes the .deb from BUILD into a folder of its own and checks its
# fields, that it holds what an install under /usr holds, that tarvo-cli runs from the
# unpacked package, and what lintian says of it (a warning or an error fails).
set -euo pipefail

build="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/out" >"$work/cpack.log" 2>&1 \
  || { cat "$work/cpack.log" >&2; exit 1; }
mapfile -t debs < <(find "$work/out" -maxdepth 1 -name 'tarvo_*.deb')
[ "${#debs[@]}" -eq 1 ] || { echo "FAIL: cpack made ${#debs[@]} packages" >&2; exit 1; }
deb="${debs[0]}"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = tarvo ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = "$("$build/src/app/tarvo-cli" --version | sed 's/^tarvo-cli //')" ] \
  || fail "Version '$(field Version)' is not the program's"
depends="$(field Depends)"
for library in libqt6core6 libqt6gui6 libqt6widgets6 libqt6svg6 libqt6multimedia6 libqt6printsupport6 libsqlcipher0; do
  [[ ", $depends," == *", $library "* ]] || fail "Depends lacks $library: $depends"
done

# The same files as an install under /usr.
DESTDIR="$work/staged" cmake --install "$build" --prefix /usr >/dev/null
dpkg-deb -x "$deb" "$work/root"
diff <(cd "$work/staged" && find . -type f | sort) <(cd "$work/root" && find . -type f | sort) \
  || fail "the package's files differ from an install"

# Run from the unpacked package with this machine's libraries.
version="$("$work/root/usr/bin/tarvo-cli" --version)" || fail "tarvo-cli --version from the package"
[[ "$version" == "tarvo-cli "* ]] || fail "tarvo-cli --version printed '$version'"
desktop-file-validate "$work/root/usr/share/applications/tarvo.desktop" || fail "desktop-file-validate"

if command -v lintian >/dev/null; then
  lintian --fail-on error,warning "$deb" >"$work/lintian.txt" 2>&1 || fail "lintian: $(cat "$work/lintian.txt")"
else
  echo "lintian is not installed; not run"
fi

if ((failures)); then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "debian package: all checks passed"
