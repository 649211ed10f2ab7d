#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Types two vouchers into a real Tarvo window with the keyboard only, as a user would (run
# under an X server, for example xvfb-run), then reads the rows back with tarvo-cli.
#   keyboard_entry.sh TARVO TARVO_CLI
# With TARVO_SCREENS=DIR it also leaves pictures of the window in DIR (entry-*.png).
set -euo pipefail

tarvo="$1"
cli="$2"
screens="${TARVO_SCREENS:-}"

work="$(mktemp -d)"
pid=""
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# A home, settings and run-time folder of its own, so nothing of the user's is touched and
# no other running copy counts.
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_RUNTIME_DIR="$work/run"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM
cd "$HOME"
ledger="$HOME/Bakery.mdb"
"$cli" demo "$ledger" >/dev/null
before="$("$cli" vouchers "$ledger" | wc -l)"

# Waits until a condition holds, for at most about 30 seconds.
wait_for() {
  for _ in $(seq 300); do
    if "$@"; then return 0; fi
    sleep 0.1
  done
  echo "timed out waiting for: $*" >&2
  return 1
}
ledger_in_use() { ! "$cli" info "$ledger" >/dev/null 2>&1; }
# An open menu is one more window on the screen (named only once it has been shown).
windows() { xdotool search --onlyvisible --name '.*' | wc -l; }
menu_open() { [ "$(windows)" -gt "$base" ]; }
menu_closed() { [ "$(windows)" -le "$base" ]; }
# Opens a menu with its Alt key and picks an entry by its underlined letter.
menu() {
  xdotool key "alt+$1"
  wait_for menu_open
  xdotool key "$2"
  wait_for menu_closed
}
typed() { xdotool type --delay 20 "$1"; }
keys() { xdotool key --delay 20 "$@"; }
# Pictures are for people: give the window a moment to paint what was typed.
shot() {
  [ -n "$screens" ] || return 0
  sleep 1
  import -window "$window" "$screens/entry-$1.png"
}

"$tarvo" "$ledger" &
pid=$!
window="$(xdotool search --sync --onlyvisible --name '^Tarvo$' | head -1)"
xdotool windowfocus --sync "$window"
# The window holds the ledger once it is attached; keys typed from then on reach the journal.
wait_for ledger_in_use
base="$(windows)"

# General Journal: the window opens with the cursor on the date; Enter walks date,
# description, folio, account and amount; the credit that balances is offered.
keys Return
typed "Coffee beans for the cafe"
keys Return Return
typed "1000"
keys Return
typed "12.50"
keys Return
typed "4010"
keys Return
shot general
keys Return # the suggested credit
keys Return # Enter in the empty account box posts

# Check Register: the bank account is preselected and the cursor goes to the credit side.
menu j c
keys Return
typed "Flour from the mill"
keys Return
typed "80"
keys Return
typed "1200.1"
keys Return
shot checks
keys Return Return

# Edit mode shows the voucher just posted; leaving it returns to the journal.
menu j e
shot edit
menu j e

menu f x
wait "$pid"
pid=""

rows="$("$cli" vouchers "$ledger")"
after="$(printf '%s\n' "$rows" | wc -l)"
if [ "$after" -ne $((before + 4)) ]; then
  echo "expected 4 new rows, found $((after - before))" >&2
  exit 1
fi
new="$(printf '%s\n' "$rows" | tail -4 | cut -f1,4-6)"
first="$(printf '%s\n' "$new" | head -1 | cut -f1)"
second=$((first + 1))
expected="$(printf '%s\t1000\t-12.50\tCoffee beans for the cafe\n%s\t4010\t12.50\tCoffee beans for the cafe\n' "$first" "$first")"
bank="$(printf '%s\n' "$new" | sed -n 3p | cut -f2)"
expected+=$'\n'"$(printf '%s\t%s\t80.00\tFlour from the mill\n%s\t1200.1\t-80.00\tFlour from the mill' "$second" "$bank" "$second")"
if [ "$new" != "$expected" ]; then
  printf 'rows read back:\n%s\nexpected:\n%s\n' "$new" "$expected" >&2
  exit 1
fi
echo "1 passed, 0 failed"
