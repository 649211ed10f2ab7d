#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Fails, naming the files, when a C++ file of the tree differs from what .clang-format makes of it.
#   check-format.sh [SOURCE_DIR]
# The formatter is pinned by name: another clang-format version lays some code out differently.
set -euo pipefail

cd "${1:-$(dirname "${BASH_SOURCE[0]}")/..}"
formatter=clang-format-14

if ! command -v "$formatter" >/dev/null; then
  echo "$formatter is not installed (scripts/setup.sh installs it)" >&2
  exit 1
fi

if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  # Tracked files and new ones not yet added; a file deleted but not yet staged is skipped.
  mapfile -d '' listed < <(git ls-files -z --cached --others --exclude-standard -- '*.cpp' '*.h')
  files=()
  for f in "${listed[@]}"; do
    [ -f "$f" ] && files+=("$f")
  done
else
  mapfile -d '' files < <(find src tests bench -name '*.cpp' -print0 -o -name '*.h' -print0)
fi

# --dry-run reports each departure as "FILE:LINE:COL: error: ..."; name each file once.
status=0
report="$("$formatter" --dry-run --Werror "${files[@]}" 2>&1)" || status=$?
mapfile -t bad < <(sed -n 's/^\(.*\):[0-9]*:[0-9]*: error: code should be clang-formatted.*/\1/p' <<<"$report" | sort -u)

if ((${#bad[@]})); then
  echo "Not formatted by .clang-format (fix with: $formatter -i FILE):" >&2
  printf '  %s\n' "${bad[@]}" >&2
  exit 1
fi
if ((status)); then
  echo "$report" >&2
  exit 1
fi
echo "${#files[@]} C++ files formatted by .clang-format"
