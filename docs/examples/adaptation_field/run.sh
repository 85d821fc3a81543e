#!/bin/sh
# Three turns of an adaptation loop driven by a field, in the folder it is
# run in (a copy of this one): the boundary is cut, the domain meshed by
# Gmsh, the field sampled at the mesh's nodes (sample.py stands in for the
# solver) and tqmetric makes the sizes of the next turn from it.
#   sh run.sh [N [keyword=value ...]]
# N: the nodes of the adapted boundary (default 200); the settings given
# after it go to tqmetric (hmin=1e-5 norm=4).
# The programs are taken from TQ2D_BIN, else from the PATH.
set -e
bin=${TQ2D_BIN:+$TQ2D_BIN/}
N=${1:-200}
[ $# -gt 0 ] && shift
"${bin}tqg" > tqg.log                     # x.0.0.data -> x.0.0.g, x.0.0.hg
"${bin}tqsmo" > tqsmo.log                 # x.0.0.g -> x.0.0.smo
"${bin}tqmc" > tqmc.0.log                 # turn 0: x.0.0.mc from the data file's sizes
for n in 1 2 3; do
  p=$((n - 1))
  "${bin}tqexport" --geo adapt=$p > tqexport.$p.log        # x.0.$p.geo
  gmsh -2 x.0.$p.geo -o mesh.$p.msh -format msh41 > gmsh.$p.log
  /usr/bin/python3 sample.py mesh.$p.msh solution.$p.msh > sample.$p.log  # the "solver"
  "${bin}tqmetric" solution.$p.msh adapt=$n nodes=$N "$@" > tqmetric.$n.log  # x.0.$p.h
  "${bin}tqmc" adapt=$n > tqmc.$n.log                      # x.0.$n.mc from x.0.$p.mc and x.0.$p.h
done
for n in 0 1 2 3; do
  echo "turn $n: $(head -2 x.0.$n.mc | tail -1 | cut -d' ' -f1) nodes"
done
