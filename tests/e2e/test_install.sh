#!/usr/bin/env bash
# Installs into a temporary prefix, checks the desktop integration and the
# Debian package, then runs the installed program from a folder it cannot
# write: the settings go to the per-user folder and everything still works.
set -euo pipefail
[ -n "${KEEP:-}" ] && set -x
BIN=$1
BUILD=$(dirname "$BIN")
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/lib.sh"

WORK=$(mktemp -d)
PREFIX="$WORK/prefix"
cleanup() {
    [ -n "${APP_PID:-}" ] && kill "$APP_PID" 2>/dev/null || true
    [ -n "${XVFB_PID:-}" ] && kill "$XVFB_PID" 2>/dev/null || true
    chattr -i "$PREFIX/bin" 2>/dev/null || true
    chmod -R u+w "$WORK" 2>/dev/null || true
    [ -n "${KEEP:-}" ] && { cat "$WORK"/config/Sagotron/Sagotron.INI "$WORK"/out*.log; ls -la "$WORK"; } >&2
    rm -rf "$WORK"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$BUILD" --prefix "$PREFIX" >/dev/null
for f in bin/sagotron share/applications/de.lumeno.Sagotron.desktop \
    share/metainfo/de.lumeno.Sagotron.metainfo.xml \
    share/icons/hicolor/48x48/apps/de.lumeno.Sagotron.png \
    share/icons/hicolor/256x256/apps/de.lumeno.Sagotron.png; do
    [ -f "$PREFIX/$f" ] || fail "not installed: $f"
done
grep -q '^Name=Sagotron$' "$PREFIX/share/applications/de.lumeno.Sagotron.desktop" || fail "desktop Name"
grep -q '^Icon=de.lumeno.Sagotron$' "$PREFIX/share/applications/de.lumeno.Sagotron.desktop" || fail "desktop Icon"
python3 -c "import xml.dom.minidom,sys; xml.dom.minidom.parse(sys.argv[1])" \
    "$PREFIX/share/metainfo/de.lumeno.Sagotron.metainfo.xml" || fail "metainfo is no XML"
echo "installed"

# The Debian package declares the runtime packages it needs.
(cd "$BUILD" && cpack -G DEB -B "$WORK/pkg" >/dev/null)
DEB=$(ls "$WORK"/pkg/*.deb)
deps=$(dpkg-deb -f "$DEB" Depends)
for p in libqt6widgets6 libsndfile1 libsdl2-2.0-0; do
    case "$deps" in *"$p"*) ;; *) fail "package does not depend on $p: $deps" ;; esac
done
content=$(dpkg-deb -c "$DEB")
grep -q "usr/share/applications/de.lumeno.Sagotron.desktop" <<<"$content" || fail "deb content"
echo "package: $deps"

# A folder the user cannot write (for root, immutable).
chmod -R a-w "$PREFIX"
[ "$(id -u)" -eq 0 ] && chattr +i "$PREFIX/bin"
touch "$PREFIX/bin/probe" 2>/dev/null && fail "prefix is writable"

start_xvfb
export XDG_CONFIG_HOME="$WORK/config"
SETTINGS="$XDG_CONFIG_HOME/Sagotron/Sagotron.INI"

# First start: no per-user folder yet. The tour asks its first question;
# Escape answers No. Closing by the menu writes the settings there.
"$PREFIX/bin/sagotron" >"$WORK/out1.log" 2>&1 &
APP_PID=$!
WAIT_MAX=60 wait_for xdotool search --name "^Sagotron  -  Profil: \$" >/dev/null
answer_tour() {
    xdotool search --name "^Bestätigen\$" >/dev/null 2>&1 || return 1
    xdotool windowfocus --sync "$(xdotool search --limit 1 --name '^Bestätigen$')" 2>/dev/null || true
    xdotool key Escape
    sleep 0.3
    ! xdotool search --name "^Bestätigen\$" >/dev/null 2>&1
}
WAIT_MAX=60 wait_for answer_tour || fail "no tour question"
WIN=$(xdotool search --limit 1 --name "^Sagotron  -  Profil: \$")
WAIT_MAX=60 wait_for close_by_menu || fail "did not close"
APP_PID=
[ -f "$SETTINGS" ] || fail "no settings in the per-user folder"
[ "$(ini_get "$SETTINGS" System First)" = 1 ] || fail "First"
[ -n "$(ini_get "$SETTINGS" System Width0)" ] || fail "Width0"
echo "first start: settings in $SETTINGS"

# A plan in the per-user file is loaded and switched.
printf 'TAG' >"$WORK/tag.wav"
cat >>"$SETTINGS" <<INI
AktProfil=Immer
Ziel=$WORK/ziel.wav

[Immer]
Lines=1
Tag0="1111111"
Start0="00:00"
Ende0="23:59"
Ansage0="$WORK/tag.wav"
INI
faketime -f "+0 x60" "$PREFIX/bin/sagotron" >"$WORK/out2.log" 2>&1 &
APP_PID=$!
WAIT_MAX=60 wait_for xdotool search --name "^Sagotron  -  Profil: Immer\$" >/dev/null || fail "profile"
WAIT_MAX=60 wait_for cmp -s "$WORK/ziel.wav" "$WORK/tag.wav" || fail "no switch"
WIN=$(xdotool search --limit 1 --name "^Sagotron  -  Profil: Immer\$")
WAIT_MAX=60 wait_for close_by_menu || fail "did not close"
APP_PID=
[ "$(ini_get "$SETTINGS" Immer Lines)" = 1 ] || fail "profile not saved"
[ ! -e "$PREFIX/bin/Sagotron.INI" ] || fail "wrote next to the executable"
echo "1 passed, 0 failed"
