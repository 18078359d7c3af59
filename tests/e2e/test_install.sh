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

cleanup_more() {
    chattr -i "$PREFIX/bin" 2>/dev/null || true
    chmod -R u+w "$WORK" 2>/dev/null || true
    [ -n "${KEEP:-}" ] && { cat "$WORK"/config/Sagotron/Sagotron.INI "$WORK"/out*.log; ls -la "$WORK"; } >&2
}
make_work
PREFIX="$WORK/prefix"
fail() {
    echo "FAIL: $*" >&2
    for l in "$WORK"/out*.log; do
        [ -s "$l" ] && { echo "--- $l" >&2; tail -n 30 "$l" >&2; }
    done
    exit 1
}

cmake --install "$BUILD" --prefix "$PREFIX" >/dev/null
DESKTOP="$PREFIX/share/applications/de.lumeno.Sagotron.desktop"
METAINFO="$PREFIX/share/metainfo/de.lumeno.Sagotron.metainfo.xml"
for f in bin/sagotron share/man/man1/sagotron.1.gz share/man/de/man1/sagotron.1.gz \
    share/doc/sagotron/copyright share/doc/sagotron/changelog.gz; do
    [ -f "$PREFIX/$f" ] || fail "not installed: $f"
done
for size in 16 22 24 32 48 64 128 256; do
    [ -f "$PREFIX/share/icons/hicolor/${size}x$size/apps/de.lumeno.Sagotron.png" ] || fail "no icon at $size px"
done
grep -q '^Name=Sagotron$' "$DESKTOP" || fail "desktop Name"
grep -q '^Icon=de.lumeno.Sagotron$' "$DESKTOP" || fail "desktop Icon"
out=$(desktop-file-validate "$DESKTOP" 2>&1) || fail "desktop entry: $out"
[ -z "$out" ] || fail "desktop entry: $out"
# Errors and warnings fail; pedantic and informational notes are shown.
out=$(appstreamcli validate --pedantic --no-net --no-color "$METAINFO" 2>&1) || fail "metainfo: $out"
grep -E '^[EW]: ' <<<"$out" && fail "metainfo: $out"
grep -E '^[IP]: ' <<<"$out" || true
echo "installed"

# The Debian package declares the runtime packages it needs.
(cd "$BUILD" && cpack -G DEB -B "$WORK/pkg" >/dev/null)
DEB=$(ls "$WORK"/pkg/*.deb)
deps=$(dpkg-deb -f "$DEB" Depends)
for p in libqt6widgets6 libsndfile1 libsdl2-2.0-0 libical3 libgcc-s1 qt6-qpa-plugins fonts-liberation2; do
    case "$deps" in *"$p"*) ;; *) fail "package does not depend on $p: $deps" ;; esac
done
content=$(dpkg-deb -c "$DEB")
grep -q "usr/share/applications/de.lumeno.Sagotron.desktop" <<<"$content" || fail "deb content"
version=$(dpkg-deb -f "$DEB" Version)
grep -q "<release version=\"$version\"" "$METAINFO" || fail "metainfo does not list release $version"
out=$(lintian --fail-on error,warning --display-info --pedantic "$DEB" 2>/dev/null) || fail "lintian: $out"
grep -E '^[EW]: ' <<<"$out" && fail "lintian: $out"
[ -z "$out" ] || echo "$out"
echo "package $version: $deps"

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
# The desktop entry names the window class the program really has.
wm_class=$(grep '^StartupWMClass=' "$DESKTOP" | cut -d= -f2)
xprop -id "$WIN" WM_CLASS | grep -q "= \"sagotron\", \"$wm_class\"\$" ||
    fail "WM_CLASS $(xprop -id "$WIN" WM_CLASS) is not $wm_class"
WAIT_MAX=60 wait_for close_by_menu || fail "did not close"
APP_PID=
[ -f "$SETTINGS" ] || fail "no settings in the per-user folder"
[ "$(stat -c %a "$(dirname "$SETTINGS")")" = 700 ] || fail "per-user folder not private"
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
