#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, ASan + UBSan) and runs each of them
# for FUZZ_SECONDS (default 600) at the same time. Not part of the normal
# build or of CTest.
#   tools/fuzz/run.sh              build and run all
#   tools/fuzz/run.sh profile real build and run some
#   FUZZ_BUILD_ONLY=1 tools/fuzz/run.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
out=${FUZZ_OUT:-$root/build-fuzz}
seconds=${FUZZ_SECONDS:-600}
cxx=${CXX_FUZZ:-clang++}
mkdir -p "$out"

declare -A sources=(
  [profile]="platform/core/IniDocument.cpp"
  [real]="platform/core/FloatText.cpp"
  [time]="platform/core/TimeText.cpp platform/core/FormatSettings.cpp"
)
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(profile real time)

flags=(-std=c++20 -g -O1 -fPIC -fno-omit-frame-pointer
       -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined
       -I"$root")
read -r -a qt <<<"$(pkg-config --cflags --libs Qt6Core)"

for t in "${targets[@]}"; do
  src=()
  for s in ${sources[$t]}; do src+=("$root/$s"); done
  echo "build fuzz_$t"
  "$cxx" "${flags[@]}" "$root/tools/fuzz/fuzz_$t.cpp" "${src[@]}" "${qt[@]}" -o "$out/fuzz_$t"
done
[ -n "${FUZZ_BUILD_ONLY:-}" ] && exit 0

pids=()
for t in "${targets[@]}"; do
  mkdir -p "$out/corpus_$t" "$out/crashes_$t"
  (cd "$out/crashes_$t" && "$out/fuzz_$t" -max_total_time="$seconds" -print_final_stats=1 \
     -max_len=4096 -timeout=10 "$out/corpus_$t" "$root/tools/fuzz/seeds/$t" >"$out/fuzz_$t.log" 2>&1) &
  pids+=($!)
  echo "fuzz_$t running (log $out/fuzz_$t.log)"
done
status=0
for i in "${!pids[@]}"; do
  if ! wait "${pids[$i]}"; then
    echo "fuzz_${targets[$i]} found a fault: see $out/fuzz_${targets[$i]}.log" >&2
    status=1
  fi
done
for t in "${targets[@]}"; do
  grep -E "stat::number_of_executed_units|stat::peak_rss_mb" "$out/fuzz_$t.log" | sed "s/^/fuzz_$t /" || true
done
exit $status
