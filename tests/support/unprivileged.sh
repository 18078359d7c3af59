#!/bin/sh
# Runs a test executable as user nobody from a temporary folder of that user
# (its own directory is then writable, as in a build of one's own), so that
# tests of access rights can fail where CI runs as root.
tmp=$(mktemp -d) || exit 1
trap 'rm -rf "$tmp"' EXIT
exe="$tmp/$(basename "$1")"
cp "$1" "$exe" || exit 1
shift
chown -R 65534:65534 "$tmp" || exit 1
status=0
HOME="$tmp" TMPDIR="$tmp" setpriv --reuid=65534 --regid=65534 --clear-groups -- "$exe" "$@" ||
    status=$?
exit $status
