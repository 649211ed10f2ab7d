#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# One set-up for a fresh Debian 12 machine: installs what is missing, builds, then
#   setup.sh run   starts Tarvo on the demo ledger (made on first use)
#   setup.sh test  runs every test through CTest, then builds with AddressSanitizer and
#                  UndefinedBehaviorSanitizer (in build-asan) and runs the tests again there
#   setup.sh build only builds
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${TARVO_BUILD_DIR:-$here/build}"
asan_build="${TARVO_ASAN_BUILD_DIR:-$here/build-asan}"
jobs="$(nproc)"
# Many tests wait on child programs and files as much as they compute.
test_jobs=$((2 * jobs))
action="${1:-build}"

packages=(
  build-essential cmake ninja-build pkg-config git ccache clang-format-14
  qt6-base-dev qt6-base-dev-tools qt6-multimedia-dev qt6-svg-dev libgl-dev
  libsqlcipher-dev sqlcipher
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth xdotool imagemagick poppler-utils python3
  fonts-dejavu-core
  cups printer-driver-cups-pdf libcups2-dev
  libofx-dev hledger ledger
  desktop-file-utils libxml2-utils shared-mime-info file appstream man-db lintian
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# Runs a step and says how long it took, so a CI log shows where the time goes.
timed() {
  local what="$1" start=$SECONDS
  shift
  "$@"
  echo "== $what: $((SECONDS - start)) s"
}

cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
timed build cmake --build "$build" -j "$jobs"

case "$action" in
  build) ;;
  test)
    # The format check, the end-to-end script and the Debian package run once, in the plain build.
    timed tests ctest --test-dir "$build" --output-on-failure -j "$test_jobs"
    # -O1 and line tables only: the sanitizer build is mostly compile time, and its stacks
    # need no more than file and line.
    cmake -S "$here" -B "$asan_build" -G Ninja -DTARVO_SANITIZE=ON -DTARVO_BUILD_BENCH=OFF \
      -DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1" >/dev/null
    timed "sanitizer build" cmake --build "$asan_build" -j "$jobs"
    timed "sanitizer tests" ctest --test-dir "$asan_build" --output-on-failure -j "$test_jobs" \
      -E '^(format_check|e2e_.*|debian_package)$'
    ;;
  run)
    shift || true
    if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
      echo "Tarvo needs a display and none is set; run it under Xvfb: xvfb-run -a $0 run" >&2
      exit 1
    fi
    ledger="${TARVO_DEMO_LEDGER:-$HOME/TarvoDemo.mdb}"
    if "$build/src/app/tarvo-cli" --help 2>/dev/null | grep -q '^  demo '; then
      [ -f "$ledger" ] || "$build/src/app/tarvo-cli" demo "$ledger"
      exec "$build/src/app/tarvo" "$ledger" "$@"
    fi
    exec "$build/src/app/tarvo" "$@"
    ;;
  *)
    echo "usage: $0 [build|run|test]" >&2
    exit 2
    ;;
esac
