#!/usr/bin/env bash
# Installs what a fresh Debian machine lacks to build and test TQ2D.
set -euo pipefail
need=()
command -v cmake >/dev/null 2>&1 || need+=(cmake)
command -v g++ >/dev/null 2>&1 || need+=(g++)
command -v make >/dev/null 2>&1 || need+=(make)
command -v diff >/dev/null 2>&1 || need+=(diffutils)
[ -e /usr/include/gtest/gtest.h ] || need+=(libgtest-dev)
[ -e /usr/include/gmock/gmock.h ] || need+=(libgmock-dev)
command -v python3 >/dev/null 2>&1 || need+=(python3)
# the browser test of tqview's page
command -v chromium >/dev/null 2>&1 || need+=(chromium)
# the exports are read back by the tools they are for
command -v gmsh >/dev/null 2>&1 || need+=(gmsh)
/usr/bin/python3 -c "import meshio" >/dev/null 2>&1 || need+=(python3-meshio)
# the fuzz targets (scripts/fuzz.sh): clang and its libFuzzer runtime
command -v clang++ >/dev/null 2>&1 || need+=(clang)
compgen -G "/usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a" >/dev/null ||
  need+=(libclang-rt-dev)
if [ ${#need[@]} -gt 0 ]; then
  echo "installing: ${need[*]}"
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO apt-get update -q
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q "${need[@]}"
fi
