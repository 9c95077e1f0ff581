# shellcheck shell=bash
# The small shell functions that the tests, the fixtures and the benchmarks all use.
# Source this file.

# ff ARGS...: ffmpeg, quiet but for errors, overwriting its output.
ff() { ffmpeg -hide_banner -loglevel error -y "$@"; }

# median: the median of the numbers on standard input, one a line; nothing for none.
median() { sort -n | awk '{ v[NR] = $1 } END { if (NR == 0) exit; print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
