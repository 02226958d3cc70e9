#!/usr/bin/env bash
# Installs the Debian packages the build needs, only those still missing.
set -euo pipefail

packages=(
  cmake ninja-build g++ ccache
  googletest libgtest-dev libbenchmark-dev
  zlib1g-dev libcurl4-openssl-dev libssl-dev openssl
  pkg-config libtinyxml-dev librecast-dev rapidjson-dev
  clang-14 libclang-rt-14-dev
  mesa-vulkan-drivers libvulkan-dev vulkan-tools vulkan-validationlayers
  libshaderc-dev spirv-tools glslc libpng-dev libegl-dev libgl-dev
  libwebp-dev libstb-dev fonts-dejavu-core
  libavformat-dev libavcodec-dev libswscale-dev libswresample-dev libavutil-dev
  libcpp-httplib-dev libxml2-dev
  libsndfile1-dev libsamplerate0-dev
  libsqlite3-dev sqlite3
)

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  sudo_cmd=()
  if [ "$(id -u)" -ne 0 ]; then
    sudo_cmd=(sudo)
  fi
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
