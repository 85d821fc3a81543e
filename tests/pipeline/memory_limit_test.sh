#!/usr/bin/env bash
# Under a limit on their address space (ulimit -v, as batch schedulers set),
# the five programs run the whole pipeline and write what they write without
# it: a heap that cannot be given its room ahead grows as malloc would; and
# under a limit above that room, a program takes as much memory as without
# it (HEAP_ROOM: tests/support/heap_room.cpp).
#   memory_limit_test.sh BIN_DIR SOURCE_DIR WORK_DIR HEAP_ROOM
set -u
bin=$1 src=$2 work=$3 heap_room=$4
fail() { echo "FAILED: $*"; exit 1; }
run_all() {  # folder: the pipeline in it, each program's log and exit code kept
  for program in tqg tqsmo tqmc tqview tqexport; do
    (cd "$1" && "$bin/$program" > "$program.log" 2>&1; echo "$program exit $?" >> exits)
  done
}
rm -rf "$work" && mkdir -p "$work/free" "$work/limited"
cp "$src/examples/plate_with_two_holes/"{x.0.0.data,tq2d.env} "$work/free/"
cp "$src/examples/plate_with_two_holes/"{x.0.0.data,tq2d.env} "$work/limited/"
run_all "$work/free"
# 160 MiB: below the room ahead the heap asks for, above what this case needs
(ulimit -v 163840 && run_all "$work/limited")
grep -v "exit 0" "$work/limited/exits" && fail "a program failed under the limit"
diff -r "$work/free" "$work/limited" || fail "the files differ under the limit"
echo "the pipeline ran alike under a limit of 160 MiB"
# 400 MiB: the room taken, and more blocks asked for beyond it
plain=$(ulimit -v 409600 && "$heap_room" plain) || fail "heap_room failed"
ahead=$(ulimit -v 409600 && "$heap_room" ahead) || fail "heap_room failed"
[ "$ahead" -ge $((plain - 8)) ] || fail "with room ahead $ahead MiB could be taken, without it $plain MiB"
echo "under a limit of 400 MiB: $plain MiB taken without room ahead, $ahead MiB with it"
