#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need; does nothing when all are there.
set -euo pipefail

packages=(
    cmake make g++ pkg-config
    googletest libgtest-dev libgmock-dev
    mingw-w64 g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix
    wine wine64 fonts-wine xvfb xauth x11-utils
    imagemagick xdotool fonts-dejavu-extra openbox
    clang libclang-rt-14-dev clang-format
    locales
)

# The locales whose code pages the end-to-end tests run under (Wine takes its code page from LANG):
# en_US 1252, ru_RU 1251, ja_JP 932.
locales=(en_US ru_RU ja_JP)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q '^install ok installed$'; then
        missing+=("$p")
    fi
done

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
if [ ${#missing[@]} -gt 0 ]; then
    echo "install-deps: installing ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    $sudo apt-get update -q
    $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

for l in "${locales[@]}"; do
    if ! locale -a 2>/dev/null | grep -qix "$l.utf-\?8"; then
        echo "install-deps: making the locale $l.UTF-8"
        $sudo localedef -i "$l" -f UTF-8 "$l.UTF-8"
    fi
done
