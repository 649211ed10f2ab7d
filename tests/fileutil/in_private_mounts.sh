#!/bin/sh
# in_private_mounts.sh SETUP COMMAND [ARGUMENTS...]
# Runs the shell commands SETUP (mounts: a small tmpfs, a read-only bind) and then COMMAND in
# a mount namespace of their own, so the mounts vanish with it and nothing else sees them.
# Root ignores permission bits; a full or read-only file system binds it all the same.
# Exits 77 where this machine allows no private mount namespace.
if ! unshare -m true 2>/dev/null; then
    echo "no private mount namespace here (unshare -m was refused)" >&2
    exit 77
fi
setup=$1
shift
exec unshare -m sh -c "$setup"' && exec "$@"' in_private_mounts "$@"
