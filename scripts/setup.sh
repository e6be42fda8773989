#!/usr/bin/env bash
# Installs the Debian packages the build and the test suite need, and only
# those that are missing. apt-get update runs only when something is missing.
set -euo pipefail

packages=(
    build-essential cmake
    qt6-base-dev qt6-qpa-plugins libgl-dev
    # the forms runtime asks the window system queue whether key input waits
    qt6-base-private-dev
    libgtest-dev libgmock-dev googletest libbenchmark-dev
    libcsv-dev
    # gzip-compressed files are read through zlib; uchardet guesses encodings
    zlib1g-dev libuchardet-dev
    # the text sort makes ICU collation keys on several threads at once
    libicu-dev
    fonts-dejavu-core
    # the window icon is an SVG, drawn by Qt's SVG icon engine
    libqt6svg6
    # the desktop files' validators, which the suite runs
    desktop-file-utils appstream
    # `make package`: CPack's Debian generator reads dependencies with dpkg-shlibdeps
    dpkg-dev file
    # the manual page's test renders it with man
    man-db groff-base
)
# A screen for `make screenshot` and scripts/freeze_table.sh, with the
# clipboard it pastes through and libxcb for its probe; the suite itself runs
# offscreen.
if [[ "${WITH_XVFB:-0}" == 1 ]]; then
    packages+=(xvfb xauth imagemagick xdotool xclip libxcb1-dev)
fi
# clang and its libFuzzer runtime for `make fuzz`.
if [[ "${WITH_FUZZ:-0}" == 1 ]]; then
    packages+=(clang-14 libclang-rt-14-dev)
fi
# Debian's package checker for `make package`.
if [[ "${WITH_LINTIAN:-0}" == 1 ]]; then
    packages+=(lintian)
fi
# The formatter for `make format` and `make format-check`.
if [[ "${WITH_FORMAT:-0}" == 1 ]]; then
    packages+=(clang-format)
fi
# gnuplot for the chart `make bench` draws.
if [[ "${WITH_PLOT:-0}" == 1 ]]; then
    packages+=(gnuplot-nox)
fi
# The memory checker for `make valgrind`.
if [[ "${WITH_VALGRIND:-0}" == 1 ]]; then
    packages+=(valgrind)
fi

missing=()
for p in "${packages[@]}"; do
    dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "setup: installing ${missing[*]}"
if [[ $(id -u) -eq 0 ]]; then
    sudo=()
elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
    sudo=(sudo)
elif command -v sudo >/dev/null 2>&1 && [[ -t 0 ]]; then
    sudo=(sudo)
else
    echo "setup: cannot install packages: not root and sudo is not available." >&2
    echo "setup: as an administrator, run: apt-get install -y ${missing[*]}" >&2
    exit 1
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update
"${sudo[@]}" apt-get install -y "${missing[@]}"
