#!/usr/bin/env bash
# The adaptation example of the manual runs its two iterations in a copy of
# its folder and gives the meshes the manual shows.
#   adaptation_test.sh BIN EXAMPLE_FOLDER WORK
set -euo pipefail
bin=$1 example=$2 work=$3
rm -rf "$work"
mkdir -p "$work"
cp "$example"/* "$work"/
cd "$work"
actual=$(TQ2D_BIN=$bin sh run.sh)
expected=$'40 40 1\n46 46 1'
if [ "$actual" != "$expected" ]; then
  echo "the two iterations give"; echo "$actual"; echo "and the manual says"; echo "$expected"
  exit 1
fi
echo "adaptation: $actual" | tr '\n' ' '; echo
