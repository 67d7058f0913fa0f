#!/usr/bin/env bash
# Installs every Debian package the engine, its tests and its benchmarks need.
# Does nothing (in a few milliseconds) when all of them are already present.
set -euo pipefail

packages=(
  # build tools
  cmake ninja-build g++ clang lld ccache pkg-config make python3
  # test and benchmark frameworks
  libgtest-dev libgmock-dev libbenchmark-dev
  # engine dependencies
  libfreetype-dev libharfbuzz-dev libicu-dev libgraphite2-dev libpng-dev
  zlib1g-dev libminizip-dev libzstd-dev libbrotli-dev libpcre2-dev
  libpolyclipping-dev libmbedtls-dev libturbojpeg0-dev libjpeg62-turbo-dev
  libwebp-dev libogg-dev libvorbis-dev libenet-dev libwslay-dev librecast-dev
  libsdl2-dev libgl-dev libegl-dev libgl1-mesa-dri xvfb librsvg2-dev
  libmpg123-dev libsquish-dev libastcenc-dev libasound2-dev libpulse-dev
  # comparison libraries, linked into benchmarks only
  libabsl-dev rapidjson-dev libsimdjson-dev libbox2d-dev libbullet-dev
  liblua5.4-dev libeigen3-dev
  # script interpreters the KXScript programs are timed against (by hand)
  lua5.4 luajit
)

if dpkg -s "${packages[@]}" >/dev/null 2>&1; then
  exit 0
fi

sudo=""
if [ "$(id -u)" != 0 ]; then sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
# Another apt-get (a fresh machine's unattended upgrades, a second build) may
# hold the package lock: wait up to ten minutes for it instead of failing.
apt_wait=(-o DPkg::Lock::Timeout=600)
$sudo apt-get "${apt_wait[@]}" update -qq
$sudo apt-get "${apt_wait[@]}" install -y -qq --no-install-recommends "${packages[@]}" >/dev/null
