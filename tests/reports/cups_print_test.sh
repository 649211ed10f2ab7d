#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Prints through a real CUPS queue: starts a CUPS scheduler of its own (own configuration,
# spool and socket, so it neither needs nor disturbs the machine's), adds a CUPS-PDF queue
# with a name of its own whose PDFs land in this run's folder, runs the test program against
# it, and stops what it started. Needs root (the PDF backend runs as root); otherwise, or
# without cupsd and the CUPS-PDF driver, the test is skipped (exit 77).
#   cups_print_test.sh TEST_PROGRAM [ARGS...]
set -euo pipefail

skip() {
  echo "skipped: $*"
  exit 77
}

[ "$(id -u)" -eq 0 ] || skip "printing through CUPS-PDF needs root"
command -v cupsd >/dev/null || skip "cupsd is not installed"
command -v lpadmin >/dev/null || skip "lpadmin is not installed"
backend=/usr/lib/cups/backend/cups-pdf
ppd=/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd
[ -x "$backend" ] && [ -f "$ppd" ] || skip "the CUPS-PDF driver is not installed"

run="$(mktemp -d /tmp/tarvo-cups.XXXXXX)"
queue="tarvo-test-$$-$RANDOM"
queue_conf="/etc/cups/cups-pdf-${queue}.conf"
cupsd_pid=""

cleanup() {
  if [ -n "$cupsd_pid" ]; then
    kill "$cupsd_pid" 2>/dev/null || true
    wait "$cupsd_pid" 2>/dev/null || true
  fi
  rm -f "$queue_conf"
  rm -rf "$run"
}
trap cleanup EXIT

# The scheduler's processes (filters, backend) run as lp and must reach the spool.
chmod 755 "$run"
mkdir -p "$run/etc" "$run/spool/tmp" "$run/cache" "$run/state" "$run/log" "$run/out"
socket="$run/cups.sock"
cat >"$run/etc/cupsd.conf" <<EOF
Listen $socket
LogLevel warn
WebInterface No
Browsing No
DefaultAuthType None
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
EOF
cat >"$run/etc/cups-files.conf" <<EOF
ServerRoot $run/etc
RequestRoot $run/spool
TempDir $run/spool/tmp
CacheDir $run/cache
StateDir $run/state
ErrorLog $run/log/error_log
AccessLog $run/log/access_log
PageLog $run/log/page_log
Printcap $run/printcap
ServerBin /usr/lib/cups
DataDir /usr/share/cups
User lp
Group lp
SystemGroup root
EOF
# CUPS-PDF reads a configuration of the queue's own name first: this queue's PDFs come here.
printf 'Out %s\nAnonDirName %s\nLabel 0\n' "$run/out" "$run/out" >"$queue_conf"

cupsd -f -c "$run/etc/cupsd.conf" -s "$run/etc/cups-files.conf" &
cupsd_pid=$!

export CUPS_SERVER="$socket"
# Wait for the scheduler to answer (it starts within a second or two; the bound is generous).
for _ in $(seq 1 600); do
  lpstat -r >/dev/null 2>&1 && break
  kill -0 "$cupsd_pid" 2>/dev/null || {
    cat "$run/log/error_log" >&2 || true
    echo "cupsd did not start" >&2
    exit 1
  }
  sleep 0.1
done
lpstat -r >/dev/null 2>&1 || {
  echo "cupsd does not answer" >&2
  exit 1
}
# pdftocairo turns the job into PostScript with its text intact, so pdftotext can read the
# PDF that comes out (the default renderer's fonts lose their character codes on the way).
# A scheduler that has just started can drop the first connections under load: try again.
for attempt in $(seq 1 20); do
  lpadmin -p "$queue" -v "cups-pdf:/$queue" -P "$ppd" -E -o pdftops-renderer-default=pdftocairo 2>&1 |
    grep -v 'deprecated' || true
  lpstat -p "$queue" >/dev/null 2>&1 && break
  [ "$attempt" -lt 20 ] || {
    echo "the test queue could not be added" >&2
    exit 1
  }
  sleep 0.5
done

export TARVO_CUPS_QUEUE="$queue"
export TARVO_CUPS_OUT="$run/out"
status=0
"$@" || status=$?
if [ "$status" -ne 0 ]; then
  echo "--- cupsd log ---" >&2
  cat "$run/log/error_log" >&2 2>/dev/null || true
fi
exit "$status"
