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

# Another package run (unattended upgrades, a second build) may hold apt's locks for a while:
# each apt-get call waits for them, up to DEPS_APT_LOCK_TIMEOUT seconds, asking again every
# DEPS_APT_LOCK_POLL seconds. apt's own wait covers dpkg's lock only, not the package lists'.
lock_timeout=${DEPS_APT_LOCK_TIMEOUT:-600}
lock_poll=${DEPS_APT_LOCK_POLL:-5}
# apt says "Could not get lock" (with the holder, or "Resource temporarily unavailable") only
# for a lock another run holds; its "Unable to lock directory" and "Unable to acquire the dpkg
# frontend lock ..." also follow a lock file it may not open ("Permission denied", "are you
# root?"), which no wait mends.
lock_message='Could not get lock'
not_permitted='Permission denied|are you root\?'

apt_get() {
    local started=$SECONDS said=0 status errors
    errors=$(mktemp)
    while true; do
        status=0
        apt-get -o "DPkg::Lock::Timeout=$lock_poll" "$@" 2>"$errors" || status=$?
        if [ "$status" -eq 0 ] || ! grep -Eq "$lock_message" "$errors" || grep -Eq "$not_permitted" "$errors"; then
            cat "$errors" >&2
            rm -f "$errors"
            return "$status"
        fi
        if [ $((SECONDS - started)) -ge "$lock_timeout" ]; then
            cat "$errors" >&2
            echo "Another package manager run still holds apt's lock after ${lock_timeout} s: gave up." >&2
            echo "Run this again once it has finished (its process is named above)." >&2
            rm -f "$errors"
            return "$status"
        fi
        if [ "$said" -eq 0 ]; then
            echo "Another package manager run holds apt's lock; waiting up to ${lock_timeout} s for it." >&2
            said=1
        fi
        sleep "$lock_poll"
    done
}

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt_get update -qq
apt_get install -y -qq --no-install-recommends "${missing[@]}"
