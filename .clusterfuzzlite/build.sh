#!/bin/bash -eu
# SPDX-License-Identifier: MIT
# Builds the libFuzzer targets of fuzz/ the way OSS-Fuzz's builders expect: compiler and flags
# from $CXX and $CXXFLAGS (the sanitizer and coverage flags the builder chose; the tree has no C
# sources, so $CC and $CFLAGS go unused), the fuzzing engine from $LIB_FUZZING_ENGINE, and
# into $OUT:
#   fuzz_<name>                    one program per fuzz/<name>_fuzz.cpp
#   fuzz_<name>_seed_corpus.zip    its checked-in seeds, fuzz/corpus/<name>/
#   fuzz_<name>.dict               its dictionary, when it has one (fuzz/dict/<name>.dict, or
#                                  written from the node kinds' list by fuzz/write_dictionaries)
# It runs in the source tree's root, the builder's working directory (the Dockerfile's
# WORKDIR), wherever the script itself lies. Objects go below $WORK (a new temporary folder when
# unset); $JOBS compilations run at a time (default: one per core).
root=$PWD
if [[ ! -d $root/fuzz/corpus ]]; then
  echo "build.sh: run it in the source tree's root" >&2
  exit 1
fi
objects_dir=${WORK:-$(mktemp -d)}/i2cdxe-objects
jobs=${JOBS:-$(nproc)}
mkdir -p "$objects_dir" "$OUT"

common=(-std=c++20 -I"$root" -Wall -Wextra -Wno-unused-parameter)
# The board files' reader, toml++, used header-only so the programs need no library at run time:
# from $TOMLPLUSPLUS_INCLUDE when set (the Dockerfile's copy), else the system's.
[[ -n ${TOMLPLUSPLUS_INCLUDE:-} ]] && common+=(-I"$TOMLPLUSPLUS_INCLUDE")
# The driver code is freestanding C++: no exceptions, no RTTI.
driver=(-fno-exceptions -fno-rtti -Wno-c99-designator)

# One "kind source" line per source: the driver's, then the simulated firmware's and board's.
sources() {
  find "$root/support" "$root/i2c" "$root/print" "$root/devicepath" -name '*.cpp' | sort |
    sed 's/^/driver /'
  echo "driver $root/platform/host/host_mmio.cpp"
  echo "host $root/tools/devpath/event_log.cpp"
  find "$root/sim/support" "$root/sim/firmware" "$root/sim/board" -name '*.cpp' | sort | sed 's/^/host /'
  echo "host $board_text"
}

# The built-in board, boards/default.toml, as the bytes of a character array.
board_text=$objects_dir/generated/default_board_text.cpp
mkdir -p "$(dirname "$board_text")"
bytes=$(od -An -v -tx1 "$root/boards/default.toml" | tr -s ' \n' '\n' | sed '/^$/d' |
  sed "s/.*/'\\\\x&',/" | tr -d '\n')
template=$(<"$root/sim/board/default_board_text.cpp.in")
printf '%s\n' "${template/@DEFAULT_BOARD_BYTES@/"$bytes"}" >"$board_text"

# Runs "$@" in the background, at most $jobs at a time; failed becomes 1 when one fails.
failed=0 running=0
spawn() {
  "$@" &
  running=$((running + 1))
  if ((running >= jobs)); then
    wait -n || failed=1
    running=$((running - 1))
  fi
}
finish() {
  while ((running > 0)); do
    wait -n || failed=1
    running=$((running - 1))
  done
  if ((failed)); then
    echo "build.sh: $1 failed" >&2
    exit 1
  fi
}

objects=()
while read -r kind source; do
  object=$objects_dir/objects/${source#"$root"/}.o
  mkdir -p "$(dirname "$object")"
  objects+=("$object")
  flags=("${common[@]}")
  [[ $kind == driver ]] && flags+=("${driver[@]}")
  # shellcheck disable=SC2086  # CXXFLAGS is a list of flags
  spawn $CXX $CXXFLAGS "${flags[@]}" -c "$source" -o "$object"
done < <(sources)
finish "compiling"

for source in "$root"/fuzz/*_fuzz.cpp; do
  name=$(basename "$source" _fuzz.cpp)
  # shellcheck disable=SC2086  # CXXFLAGS and LIB_FUZZING_ENGINE are lists of flags
  spawn $CXX $CXXFLAGS "${common[@]}" "$source" "${objects[@]}" $LIB_FUZZING_ENGINE \
    -o "$OUT/fuzz_$name"
done
finish "linking"

# shellcheck disable=SC2086  # CXXFLAGS is a list of flags
$CXX $CXXFLAGS "${common[@]}" "$root/fuzz/write_dictionaries.cpp" -o "$objects_dir/write_dictionaries"
"$objects_dir/write_dictionaries" "$OUT/fuzz_node_parser.dict" "$OUT/fuzz_text_to_path.dict"

for source in "$root"/fuzz/*_fuzz.cpp; do
  name=$(basename "$source" _fuzz.cpp)
  rm -f "$OUT/fuzz_${name}_seed_corpus.zip"
  zip -q -j "$OUT/fuzz_${name}_seed_corpus.zip" "$root/fuzz/corpus/$name"/*
  if [[ -f $root/fuzz/dict/$name.dict ]]; then
    cp "$root/fuzz/dict/$name.dict" "$OUT/fuzz_$name.dict"
  fi
done
