#!/usr/bin/env bash
# Installs every Debian package that the build, the tests and the app need.
# Idempotent: packages already present are not touched, and apt is not called at all
# when nothing is missing.
set -euo pipefail

packages=(
    # build
    cmake ninja-build g++ pkg-config make clang-format
    # the release-key test compiles for other machines with clang
    clang
    qt6-base-dev qt6-base-dev-tools qt6-svg-dev libqt6svg6
    libsqlite3-dev libssl-dev
    libx11-dev libxss-dev libxtst-dev libxi-dev libcanberra-dev libgl-dev
    # running and testing: a private X server and session bus, fonts for both languages
    xvfb xauth dbus dbus-x11 x11-xserver-utils
    fonts-noto-core fonts-noto-cjk fonts-noto-color-emoji
    sound-theme-freedesktop
    # self-update: unpacking the release archive, showing its folder; test certificates
    tar xdg-utils openssl
    # the toolkit's own texts (file dialogs, standard buttons, network errors) in Chinese
    qt6-translations-l10n
)

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$package")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
    echo "Missing packages: ${missing[*]}" >&2
    echo "Run 'make deps' as root (or install them with apt-get) first." >&2
    exit 1
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}"
