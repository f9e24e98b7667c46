#!/usr/bin/env bash
# Runs every fuzz target of tests/fuzz for a while (make fuzz).
#   fuzz.sh <build-dir> <seconds-per-target> [target...]
# Each target starts from its committed corpus (tests/fuzz/corpus/<target>) and the
# reproducers of mended faults; what it finds new goes to <build-dir>/fuzz-found/<target>,
# a crashing input to <build-dir>/fuzz-crashes/. To keep a find, minimise it into the
# corpus with `fuzz_<target> -merge=1 tests/fuzz/corpus/<target> <found-dir>`, and copy a
# crash, once mended, under tests/fuzz/reproducers/<target>/.
set -uo pipefail
build="$1"
seconds="$2"
shift 2
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    for dir in tests/fuzz/corpus/*/; do
        targets+=("$(basename "$dir")")
    done
fi
crashes="$build/fuzz-crashes"
mkdir -p "$crashes"
failed=()
for target in "${targets[@]}"; do
    found="$build/fuzz-found/$target"
    mkdir -p "$found"
    inputs=("$found" "tests/fuzz/corpus/$target")
    if [ -d "tests/fuzz/reproducers/$target" ]; then
        inputs+=("tests/fuzz/reproducers/$target")
    fi
    echo "fuzzing $target for ${seconds}s" >&2
    # -rss_limit_mb: a reader that holds on to memory is a fault as well.
    if ! "$build/tests/fuzz/fuzz_$target" -max_total_time="$seconds" -max_len=65536 \
        -rss_limit_mb=2048 -timeout=10 -print_final_stats=1 \
        -artifact_prefix="$crashes/$target-" "${inputs[@]}" 2>"$build/fuzz-$target.log"; then
        failed+=("$target")
        tail -n 40 "$build/fuzz-$target.log" >&2
    else
        grep -E "stat::number_of_executed_units|stat::new_units_added" "$build/fuzz-$target.log" |
            sed "s/^/  $target: /" >&2
    fi
done
if [ ${#failed[@]} -gt 0 ]; then
    echo "fuzz: ${failed[*]} found a fault; the inputs are in $crashes" >&2
    exit 1
fi
echo "fuzz: no fault found in ${targets[*]}" >&2
