#!/usr/bin/env bash
# Installs what a fresh Debian machine lacks for TQ2D, by set:
#   scripts/install_deps.sh [build] [test]     (no argument: both)
#   build  the programs: cmake, g++, make
#   test   the test suite and its tools: GoogleTest, diff, python3,
#          Chromium (tqview's page), Gmsh, meshio and ParaView (the exports
#          read back),
#          clang and libFuzzer (the fuzz targets)
set -euo pipefail
sets=("$@")
[ ${#sets[@]} -gt 0 ] || sets=(build test)
need=()
for set in "${sets[@]}"; do
  case $set in
    build)
      command -v cmake >/dev/null 2>&1 || need+=(cmake)
      command -v g++ >/dev/null 2>&1 || need+=(g++)
      command -v make >/dev/null 2>&1 || need+=(make)
      ;;
    test)
      command -v diff >/dev/null 2>&1 || need+=(diffutils)
      [ -e /usr/include/gtest/gtest.h ] || need+=(libgtest-dev)
      [ -e /usr/include/gmock/gmock.h ] || need+=(libgmock-dev)
      command -v python3 >/dev/null 2>&1 || need+=(python3)
      # the browser test of tqview's page
      command -v chromium >/dev/null 2>&1 || need+=(chromium)
      # the exports are read back by the tools they are for
      command -v gmsh >/dev/null 2>&1 || need+=(gmsh)
      /usr/bin/python3 -c "import meshio" >/dev/null 2>&1 || need+=(python3-meshio)
      command -v pvpython >/dev/null 2>&1 || need+=(paraview python3-paraview)
      # the fuzz targets (scripts/fuzz.sh): clang and its libFuzzer runtime
      command -v clang++ >/dev/null 2>&1 || need+=(clang)
      compgen -G "/usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a" >/dev/null ||
        need+=(libclang-rt-dev)
      ;;
    *)
      echo "install_deps: unknown set '$set' (build or test)" >&2
      exit 1
      ;;
  esac
done
if [ ${#need[@]} -gt 0 ]; then
  echo "install_deps: installing ${need[*]} with apt-get (a few minutes on a fresh machine)"
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO apt-get update -q
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q "${need[@]}"
else
  echo "install_deps: ${sets[*]}: nothing to install"
fi
