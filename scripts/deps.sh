#!/usr/bin/env bash
# Installs the Debian packages a task needs: `deps.sh run` what building and running the
# program takes, `deps.sh test` (the default) that and what the tests and benchmarks need
# besides. Idempotent: packages already present are not touched, and apt is not called at
# all when nothing is missing.
set -euo pipefail

mode="${1:-test}"

run_packages=(
    # build (configuring the tree, its tests included, needs XTest's headers too)
    cmake ninja-build g++ pkg-config make
    qt6-base-dev qt6-base-dev-tools qt6-svg-dev libqt6svg6
    libsqlite3-dev libssl-dev
    libx11-dev libxss-dev libxtst-dev libxi-dev libcanberra-dev libgl-dev
    # running: the session bus, fonts for both languages, the break sounds
    dbus dbus-x11
    fonts-noto-core fonts-noto-cjk fonts-noto-color-emoji
    sound-theme-freedesktop
    # self-update: unpacking the release archive, showing its folder
    tar xdg-utils
    # the toolkit's own texts (file dialogs, standard buttons, network errors) in Chinese
    qt6-translations-l10n
)

test_packages=(
    # the style check
    clang-format
    # the release-key test compiles for other machines with clang
    clang
    # a private X server and its tools
    xvfb xauth x11-xserver-utils
    # certificates for the local release and holiday services
    openssl
)

case "$mode" in
run) packages=("${run_packages[@]}") ;;
test) packages=("${run_packages[@]}" "${test_packages[@]}") ;;
*)
    echo "Usage: $0 [run|test]" >&2
    exit 2
    ;;
esac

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
    echo "Run 'scripts/deps.sh $mode' as root (or install them with apt-get) first." >&2
    exit 1
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}"
