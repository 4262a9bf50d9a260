# shellcheck shell=bash
# Functions shared by the benchmark scripts, which source it from their own folder once
# they have set `root` (the project) and, for the viewer benchmarks, `build` and `reps`.

# The median of numbers read one a line: the middle one, or the mean of the middle two.
median() {
    sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# The viewer benchmarks open the first photo of bench/run's corpus in its baseline and its
# progressive form (`baseline`, `progressive`), pinned to the last core (`core`). Sets those
# three, installs djpeg, makes the corpus on first use and builds where PROGRAM (a path
# under `build`) is missing.
viewer_setup() {
    core=$(($(nproc) - 1))
    baseline=$root/bench/corpus/jpeg/photo001.jpg
    progressive=$root/bench/corpus/progressive/photo001.jpg
    "$root/scripts/install-deps" libjpeg-turbo-progs
    [ -s "$progressive" ] || "$root/bench/run" --corpus
    [ -x "$build/$1" ] || "$root/scripts/build"
}

# Milliseconds of one run of `djpeg -scale 1/DENOMINATOR FILE` on `core`, process included.
djpeg_ms() {
    local start end
    start=$(date +%s%N)
    taskset -c "$core" djpeg -scale "1/$1" -outfile /dev/null "$2"
    end=$(date +%s%N)
    awk -v ns=$((end - start)) 'BEGIN { printf "%.1f\n", ns / 1e6 }'
}

# The floor of a decode of FILE at 1/DENOMINATOR: the median milliseconds of `reps` djpeg
# runs after one warm-up run.
djpeg_floor() {
    djpeg_ms "$1" "$2" >/dev/null
    for _ in $(seq "$reps"); do djpeg_ms "$1" "$2"; done | median
}
