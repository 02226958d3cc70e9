#!/usr/bin/env bash
# Writes Data/Text/Licences.txt, the open-source licence notice the game
# shows: the Debian copyright files of the packages of setup.sh whose code
# the shipped program links or carries (their runtime libraries, the
# header-only libraries compiled in, and the font faces packed). Run it
# again when setup.sh's package list changes.
set -euo pipefail
cd "$(dirname "$0")/.."

# <packages of setup.sh> | <package whose copyright file is read> | <name shown>
entries=(
  "zlib1g-dev|zlib1g|zlib"
  "libcurl4-openssl-dev|libcurl4|curl"
  "libssl-dev|libssl3|OpenSSL"
  "libtinyxml-dev|libtinyxml2.6.2v5|TinyXML"
  "librecast-dev|librecast1|Recast and Detour"
  "libvulkan-dev|libvulkan1|Vulkan loader"
  "libpng-dev|libpng16-16|libpng"
  "libwebp-dev|libwebp7|WebP"
  "libavformat-dev libavcodec-dev libswscale-dev libswresample-dev libavutil-dev|libavcodec59|FFmpeg"
  "libxml2-dev|libxml2|libxml2"
  "libsndfile1-dev|libsndfile1|libsndfile"
  "libsamplerate0-dev|libsamplerate0|libsamplerate"
  "libsqlite3-dev|libsqlite3-0|SQLite"
  "rapidjson-dev|rapidjson-dev|RapidJSON"
  "libstb-dev|libstb-dev|stb"
  "fonts-dejavu-core|fonts-dejavu-core|DejaVu fonts"
)

out=Data/Text/Licences.txt
mkdir -p "$(dirname "$out")"
{
  echo "Open-source software"
  echo
  echo "This game is built with the following open-source software. Their copyright"
  echo "notices and licences follow."
  for entry in "${entries[@]}"; do
    IFS='|' read -r packages source name <<<"$entry"
    echo
    echo "==== $name ($packages) ===="
    echo
    # Tabs become blanks and trailing blanks go, so that the labels show the
    # notice as it reads.
    expand -t 8 "/usr/share/doc/$source/copyright" | sed -e 's/[[:space:]]*$//'
  done
} >"$out"
echo "licences: wrote $out ($(wc -c <"$out") bytes)"
