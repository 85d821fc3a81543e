#!/usr/bin/env bash
# The field-driven adaptation loop of the manual runs its three turns in a
# copy of its folder (Gmsh meshes the domain, meshio writes the sampled
# field) and gives the node counts the manual shows.
#   adaptation_field_test.sh BIN EXAMPLE_FOLDER WORK
set -euo pipefail
bin=$1 example=$2 work=$3
rm -rf "$work"
mkdir -p "$work"
cp "$example"/* "$work"/
cd "$work"
actual=$(TQ2D_BIN=$bin sh run.sh)
expected=$'turn 0: 80 nodes\nturn 1: 197 nodes\nturn 2: 199 nodes\nturn 3: 199 nodes'
if [ "$actual" != "$expected" ]; then
  echo "the three turns give"; echo "$actual"; echo "and the manual says"; echo "$expected"
  exit 1
fi
# the sizes tqmetric wrote are the metrics of every node of the previous boundary
for n in 0 1 2; do
  nodes=$(sed -n 2p x.0.$n.mc | cut -d' ' -f1)
  [ "$(head -1 x.0.$n.h)" = "$nodes 3" ] || { echo "x.0.$n.h does not fit x.0.$n.mc"; exit 1; }
done
echo "adaptation_field: $actual" | tr '\n' ' '; echo
