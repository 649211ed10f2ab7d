#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# install_layout.sh BUILD MIME_PROBE: installs BUILD into a fresh prefix and checks what
# lands where, that the desktop files pass their validators, and that Qt's MIME database
# (built from the prefix) tells a ledger from other SQLite and Access files.
set -euo pipefail

build="$1"
probe="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
prefix="$work/prefix"
failures=0

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

cmake --install "$build" --prefix "$prefix" >"$work/install.log"

expected=(
  bin/tarvo
  bin/tarvo-cli
  share/tarvo/ding.wav
  share/applications/tarvo.desktop
  share/mime/packages/tarvo-ledger.xml
  share/metainfo/com.moravel.Tarvo.metainfo.xml
  share/bash-completion/completions/tarvo-cli
  share/man/man1/tarvo.1.gz
  share/man/man1/tarvo-cli.1.gz
  share/doc/tarvo/copyright
  share/doc/tarvo/changelog.gz
  share/icons/hicolor/scalable/apps/tarvo.svg
)
for size in 16 22 24 32 48 64 128 256; do
  expected+=("share/icons/hicolor/${size}x${size}/apps/tarvo.png")
done
for file in "${expected[@]}"; do
  [ -s "$prefix/$file" ] || fail "$file not installed"
done
for program in tarvo tarvo-cli; do
  [ -x "$prefix/bin/$program" ] || fail "bin/$program is not executable"
done
# Nothing lands outside the places listed above.
while IFS= read -r file; do
  relative="${file#"$prefix"/}"
  printf '%s\n' "${expected[@]}" | grep -qxF "$relative" || fail "unexpected file $relative"
done < <(find "$prefix" -type f)

for size in 16 22 24 32 48 64 128 256; do
  png="$prefix/share/icons/hicolor/${size}x${size}/apps/tarvo.png"
  [ -s "$png" ] || continue
  file "$png" | grep -q "PNG image data, $size x $size" || fail "$png is not a ${size}x${size} PNG"
done

version="$("$prefix/bin/tarvo-cli" --version)" || fail "tarvo-cli --version failed"
[[ "$version" == "tarvo-cli "* ]] || fail "tarvo-cli --version printed '$version'"

desktop-file-validate "$prefix/share/applications/tarvo.desktop" || fail "desktop-file-validate"
xmllint --noout "$prefix/share/mime/packages/tarvo-ledger.xml" || fail "xmllint on the MIME file"
appstreamcli validate --no-net "$prefix/share/metainfo/com.moravel.Tarvo.metainfo.xml" || fail "appstreamcli validate"

update-mime-database "$prefix/share/mime" >/dev/null || fail "update-mime-database"
# Installed, the type sits in one database with the system's; so it is built here. (Qt reads
# the globs of several databases first-match-wins, so a database of its own beside the
# system's would hide the Access type.)
mkdir -p "$work/merged/mime/packages"
cp /usr/share/mime/packages/*.xml "$prefix/share/mime/packages/tarvo-ledger.xml" "$work/merged/mime/packages/"
update-mime-database "$work/merged/mime" >/dev/null || fail "update-mime-database on the merged database"
env -u TARVO_NEW_PASSWORD -u TARVO_PASSWORD "$prefix/bin/tarvo-cli" new "$work/Books.mdb" </dev/null >/dev/null \
  || fail "tarvo-cli new"
printf '\x00\x01\x00\x00Standard Jet DB\x00' >"$work/Access.mdb"
head -c 4096 /dev/zero >>"$work/Access.mdb"
python3 -c 'import sqlite3, sys; c = sqlite3.connect(sys.argv[1]); c.execute("create table t (x)"); c.commit()' \
  "$work/other.sqlite"
mapfile -t types < <(XDG_DATA_HOME="$work/nothing" XDG_DATA_DIRS="$work/merged" \
  "$probe" "$work/Books.mdb" "$work/other.sqlite" "$work/Access.mdb")
[ "${types[0]:-}" = application/x-tarvo-ledger ] || fail "a plain ledger is '${types[0]:-}'"
[ "${types[1]:-}" = application/vnd.sqlite3 ] || fail "a foreign SQLite file is '${types[1]:-}'"
[ "${types[2]:-}" != application/x-tarvo-ledger ] && [ -n "${types[2]:-}" ] \
  || fail "an Access file is '${types[2]:-}'"

# Both manual pages render without warnings, and tarvo-cli(1) has an entry for every command.
for page in tarvo tarvo-cli; do
  LANG=C.UTF-8 MANWIDTH=100 man --warnings -l "$prefix/share/man/man1/$page.1.gz" >"$work/$page.txt" 2>"$work/$page.warnings" \
    || fail "man -l $page.1.gz"
  [ ! -s "$work/$page.warnings" ] || fail "$page(1) warns: $(cat "$work/$page.warnings")"
  grep -q "^NAME" "$work/$page.txt" || fail "$page(1) rendered without a NAME section"
done
commands="$("$prefix/bin/tarvo-cli" --help | sed -n 's/^  \([a-z][a-z-]*\) .*/\1/p' | sort -u)"
[ -n "$commands" ] || fail "tarvo-cli --help lists no commands"
for command in $commands; do
  grep -Eq "^ {7}$command( |\$)" "$work/tarvo-cli.txt" || fail "tarvo-cli(1) does not describe '$command'"
done

# The completion asks the installed program: its commands, a command's options, an option's choices.
complete_words() {
  bash -c 'source "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); _tarvo_cli
           printf "%s\n" "${COMPREPLY[@]}"' complete "$prefix/share/bash-completion/completions/tarvo-cli" "$@" | sort | xargs
}
[ "$(complete_words "$prefix/bin/tarvo-cli" rep)" = "repair report" ] || fail "completion of 'rep'"
[[ " $(complete_words "$prefix/bin/tarvo-cli" export x.mdb --)" == *" --format "* ]] || fail "completion of export's options"
[ "$(complete_words "$prefix/bin/tarvo-cli" report x.mdb --format "")" = "csv pdf text" ] \
  || fail "completion of report --format"

if ((failures)); then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "install layout: all checks passed"
