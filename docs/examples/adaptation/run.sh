#!/bin/sh
# Two iterations of an adaptation loop, in the folder it is run in (a copy
# of this one). The programs are taken from TQ2D_BIN, else from the PATH.
set -e
bin=${TQ2D_BIN:+$TQ2D_BIN/}
"${bin}tqg" > tqg.log                # x.0.0.data -> x.0.0.g, x.0.0.hg
"${bin}tqsmo" > tqsmo.log            # x.0.0.g -> x.0.0.smo
"${bin}tqmc" > tqmc.0.log            # iteration 0: x.0.0.mc, x.0.0.hc from HG
sh make_h.sh 1 1 0.4 x.0.0.mc x.0.0.hc > x.0.0.h   # H from HC, halved near C
"${bin}tqmc" adapt=1 > tqmc.1.log    # iteration 1: x.0.1.mc, x.0.1.hc from x.0.0.mc and x.0.0.h
head -2 x.0.0.mc | tail -1
head -2 x.0.1.mc | tail -1
