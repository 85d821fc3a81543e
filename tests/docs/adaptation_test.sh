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
expected=$'40 20 1\n44 22 1'
if [ "$actual" != "$expected" ]; then
  echo "the two iterations give"; echo "$actual"; echo "and the manual says"; echo "$expected"
  exit 1
fi
echo "adaptation: $actual" | tr '\n' ' '; echo
# HC fed back as H unchanged: q1.1 doubles its sizes once more, and the
# mesh has 16 nodes, as the manual says, not 40
cp x.0.0.hc x.0.0.h
"$bin/tqmc" adapt=1 > /dev/null
read -r nodes _ < <(sed -n 2p x.0.1.mc)
if [ "$nodes" != 16 ]; then
  echo "HC as H gives $nodes nodes, and the manual says 16"
  exit 1
fi
