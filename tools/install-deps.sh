#!/bin/sh
# Installs what building, running and testing need on Debian 12.
set -e
PKGS="cmake ninja-build g++ pkg-config qt6-base-dev qt6-base-dev-tools libgl-dev \
libsndfile1-dev libsoxr-dev libebur128-dev libsdl2-dev libical-dev libbenchmark-dev xvfb xauth faketime xdotool \
fonts-liberation2 python3 x11-utils dpkg-dev file lintian appstream desktop-file-utils libglib2.0-bin \
dbus at-spi2-core python3-pyatspi python3-gi gir1.2-glib-2.0 qt6-translations-l10n \
clang-format-14 openssl"
missing=""
for p in $PKGS; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO=sudo
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends $missing
