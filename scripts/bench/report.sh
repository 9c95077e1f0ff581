#!/usr/bin/env bash
# report.sh TMP: the table of every figure in TMP/results and the benchmarks' JSON
# reports, this program beside mpv and VLC, each row with its target and whether it is
# met; then the recordings' details.
set -euo pipefail
tmp=$1
bench_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
runs=${BENCH_RUNS:-5}

declare -A r
if [ -f "$tmp/results" ]; then
  while IFS='=' read -r k v; do [ -z "$k" ] || r[$k]=$v; done <"$tmp/results"
fi
get() { echo "${r[$1]:-}"; }
source "$bench_dir/../shell-helpers.sh"
# med PREFIX: the median of PREFIX_1 .. PREFIX_runs, empty when none was measured.
med() {
  local i
  for i in $(seq "$runs"); do
    if [ -n "${r[$1_$i]:-}" ]; then echo "${r[$1_$i]}"; fi
  done | median
}
kb_mb() { if [ -n "$1" ]; then awk -v k="$1" 'BEGIN { printf "%.1f", k / 1024 }'; fi; }
ratio() {
  if [ -n "$1" ] && [ -n "$2" ]; then
    awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }'
  fi
}
# verdict VALUE OP LIMIT: "met", "NOT met", or "?" when nothing was measured.
verdict() {
  if [ -z "$1" ] || [ -z "$3" ]; then
    echo "?"
    return
  fi
  awk -v v="$1" -v l="$3" -v op="$2" 'BEGIN { ok = (op == "<=") ? (v <= l) : (op == ">=") ? (v >= l) : (v < l); print ok ? "met" : "NOT met" }'
}
na() { if [ -n "$1" ]; then echo "$1${2:-}"; else echo "-"; fi; }
gb() { python3 "$bench_dir/median_time.py" "$@"; }  # gb FILE NAME UNIT

row() { printf '| %-44s | %-14s | %-14s | %-14s | %-6s | %-26s | %-7s |\n' "$@"; }
echo
row "figure (median of $runs runs)" "this player" "mpv" "VLC" "ratio" "target" "met"
row "--------------------------------------------" "--------------" "--------------" \
  "--------------" "------" "--------------------------" "-------"

v=$(med idle_cpu) m=$(med mpv_idle_cpu) l=$(med vlc_idle_cpu)
row "idle CPU, pointer still, 10 s" "$(na "$v" " %")" "$(na "$m" " %")" "$(na "$l" " %")" "$(na "$(ratio "$v" "$m")")" "<= 0.05 %" "$(verdict "$v" "<=" 0.05)"
v=$(med moving_cpu) m=$(med mpv_moving_cpu)
row "CPU, pointer moving, ~50 moves/s" "$(na "$v" " %")" "$(na "$m" " %")" "-" "$(na "$(ratio "$v" "$m")")" "<= mpv" "$(verdict "$v" "<=" "$m")"
v=$(med buttons_cpu) m=$(med mpv_buttons_cpu)
row "CPU, pointer over the buttons, ~50 moves/s" "$(na "$v" " %")" "$(na "$m" " %")" "-" "$(na "$(ratio "$v" "$m")")" "<= mpv" "$(verdict "$v" "<=" "$m")"
v=$(med play_cpu) m=$(med mpv_play_cpu) l=$(med vlc_play_cpu)
lim=""
[ -z "$m" ] || lim=$(awk -v m="$m" 'BEGIN { print 0.6 * m }')
row "CPU playing 640x480 MPEG-1 with sound" "$(na "$v" " %")" "$(na "$m" " %")" "$(na "$l" " %")" "$(na "$(ratio "$v" "$m")")" "<= 0.6 x mpv" "$(verdict "$v" "<=" "$lim")"
v=$(kb_mb "$(med play_rss_kb)") m=$(kb_mb "$(med mpv_play_rss_kb)") l=$(kb_mb "$(med vlc_play_rss_kb)")
row "RSS playing it" "$(na "$v" " MB")" "$(na "$m" " MB")" "$(na "$l" " MB")" "$(na "$(ratio "$v" "$m")")" "<= mpv" "$(verdict "$v" "<=" "$m")"
v=$(med launch_ms) m=$(med mpv_launch_ms)
row "launch to window mapped" "$(na "$v" " ms")" "$(na "$m" " ms")" "-" "$(na "$(ratio "$v" "$m")")" "<= mpv" "$(verdict "$v" "<=" "$m")"
v=$(med launch_big_ms)
row "launch, 30,000 files, eight switches on" "$(na "$v" " ms")" "-" "-" "-" "<= 300 ms" "$(verdict "$v" "<=" 300)"

declare -A full short gap
for lat in 20 default 2000; do
  for who in program mpv vlc; do
    whole=0 seen=0
    for i in $(seq "$runs"); do
      s=$(get "${who}_${lat}_shortest_pct_$i") g=$(get "${who}_${lat}_longest_gap_ms_$i")
      [ -z "$s" ] && continue
      seen=1
      if awk -v s="$s" -v g="$g" 'BEGIN { exit !(s >= 98 && g <= 5) }'; then whole=$((whole + 1)); fi
    done
    full[$who]=-
    [ "$seen" = 0 ] || full[$who]=$whole/$runs
    short[$who]=$(med "${who}_${lat}_shortest_pct")
    gap[$who]=$(med "${who}_${lat}_longest_gap_ms")
  done
  label="recorder ${lat}"
  [ "$lat" = default ] || label="$label ms"
  heard=${full[program]%/*}
  [ "$heard" != - ] || heard=""
  row "20 tones, $label: runs all heard" "${full[program]}" "${full[mpv]}" "${full[vlc]}" "-" "$runs/$runs" "$(verdict "$heard" ">=" "$runs")"
  row "  shortest file, % of its length" "$(na "${short[program]}" " %")" "$(na "${short[mpv]}" " %")" "$(na "${short[vlc]}" " %")" "-" ">= 98 %" "$(verdict "${short[program]}" ">=" 98)"
  row "  longest gap" "$(na "${gap[program]}" " ms")" "$(na "${gap[mpv]}" " ms")" "$(na "${gap[vlc]}" " ms")" "-" "<= 5 ms" "$(verdict "${gap[program]}" "<=" 5)"
done

v=$(med program_seam_gap_ms) m=$(med mpv_seam_gap_ms)
row "3 video clips one after another: silence" "$(na "$v" " ms")" "$(na "$m" " ms")" "-" "-" "<= 5 ms" "$(verdict "$v" "<=" 5)"
v=$(med program_seam_missing) m=$(med mpv_seam_missing)
row "  frames not shown, 8 each side of a switch" "$(na "$v" "/32")" "$(na "$m" "/32")" "-" "-" "0" "$(verdict "$v" "<=" 0)"
v=$(med program_seam_apart_ms) m=$(med mpv_seam_apart_ms)
row "  picture and sound apart at a switch" "$(na "$v" " ms")" "$(na "$m" " ms")" "-" "-" "<= 40 ms (1 frame)" "$(verdict "$v" "<=" 40)"

# first_peaks WHO: the median first-click peak over the ten starts; first_whole WHO: how
# many of them were heard whole.
first_peaks() {
  local i
  for i in $(seq 10); do get "first_peak_${1}_$i"; done | sed '/^$/d' | median
}
# Nothing when no start of that player was measured.
first_whole() {
  local i v whole=0 seen=0
  for i in $(seq 10); do
    v=$(get "first_peak_${1}_$i")
    [ -n "$v" ] || continue
    seen=$((seen + 1))
    if awk -v v="$v" 'BEGIN { exit !(v >= 0.9) }'; then whole=$((whole + 1)); fi
  done
  [ "$seen" -eq 0 ] || echo "$whole/10"
}
v=$(first_peaks program) m=$(first_peaks mpv) l=$(first_peaks vlc)
row "first click's peak, 10 fresh starts" "$(na "$v")" "$(na "$m")" "$(na "$l")" "$(na "$(ratio "$v" "$m")")" ">= 0.9 of the file's" "$(verdict "$v" ">=" 0.9)"
row "  starts heard whole (peak >= 0.9)" "$(na "$(first_whole program)")" "$(na "$(first_whole mpv)")" "$(na "$(first_whole vlc)")" "-" "10/10" "$(verdict "$(first_whole program | cut -d/ -f1)" ">=" 10)"
v=$(kb_mb "$(get rss_idle_program_kb)")
row "RSS idle after start" "$(na "$v" " MB")" "-" "-" "-" "<= 80 MB" "$(verdict "$v" "<=" 80)"
for at in default triple; do
  label="default size"
  [ "$at" != triple ] || label="Triple Size"
  v=$(med "hd_${at}_cpu") m=$(med "mpv_hd_${at}_cpu") l=$(med "vlc_hd_${at}_cpu")
  row "CPU playing 1080p30 H.264, $label" "$(na "$v" " %")" "$(na "$m" " %")" "$(na "$l" " %")" "$(na "$(ratio "$v" "$m")")" "<= mpv" "$(verdict "$v" "<=" "$m")"
  if [ "$at" = default ]; then
    v=$(med hd_covered_cpu) m=$(med mpv_hd_covered_cpu) l=$(med vlc_hd_covered_cpu)
    u=$(med hd_default_cpu)
    row "  the same, another window over the picture" "$(na "$v" " %")" "$(na "$m" " %")" "$(na "$l" " %")" "$(na "$(ratio "$v" "$m")")" "<= uncovered" "$(verdict "$v" "<=" "$u")"
  fi
  v=$(kb_mb "$(med "hd_${at}_rss_kb")") m=$(kb_mb "$(med "mpv_hd_${at}_rss_kb")") l=$(kb_mb "$(med "vlc_hd_${at}_rss_kb")")
  row "RSS playing 1080p30 H.264, $label" "$(na "$v" " MB")" "$(na "$m" " MB")" "$(na "$l" " MB")" "$(na "$(ratio "$v" "$m")")" "<= mpv" "$(verdict "$v" "<=" "$m")"
  if [ "$at" = triple ]; then
    for part in anon:"anonymous (heaps, pictures)" file:"libraries' pages" shmem:"window surfaces (X)"; do
      k=${part%%:*}
      v=$(kb_mb "$(med "hd_triple_rss_${k}_kb")") m=$(kb_mb "$(med "mpv_hd_triple_rss_${k}_kb")") l=$(kb_mb "$(med "vlc_hd_triple_rss_${k}_kb")")
      row "  of it ${part#*:}" "$(na "$v" " MB")" "$(na "$m" " MB")" "$(na "$l" " MB")" "$(na "$(ratio "$v" "$m")")" "-" "-"
    done
  fi
  v=$(med "hd_${at}_fps") m=$(med "mpv_hd_${at}_fps") l=$(med "vlc_hd_${at}_fps")
  lim=""
  [ -z "$m" ] || lim=$(awk -v m="$m" 'BEGIN { print m - 0.2 }')
  row "  frames shown a second, two cores" "$(na "$v")" "$(na "$m")" "$(na "$l")" "$(na "$(ratio "$v" "$m")")" ">= mpv - 0.2" "$(verdict "$v" ">=" "$lim")"
done
v=$(med hd_default_threads) m=$(med mpv_hd_default_threads) l=$(med vlc_hd_default_threads)
row "  threads, 1080p30 H.264" "$(na "$v")" "$(na "$m")" "$(na "$l")" "$(na "$(ratio "$v" "$m")")" "-" "-"
v=$(med vp9_default_cpu) m=$(med mpv_vp9_default_cpu) l=$(med vlc_vp9_default_cpu)
row "CPU playing 720p30 VP9, default size" "$(na "$v" " %")" "$(na "$m" " %")" "$(na "$l" " %")" "$(na "$(ratio "$v" "$m")")" "<= mpv" "$(verdict "$v" "<=" "$m")"
v=$(med vp9_default_threads) m=$(med mpv_vp9_default_threads) l=$(med vlc_vp9_default_threads)
row "  threads" "$(na "$v")" "$(na "$m")" "$(na "$l")" "$(na "$(ratio "$v" "$m")")" "-" "-"
v=$(kb_mb "$(get mem_rss_50_kb)") m=$(kb_mb "$(get mpv_mem_rss_50_kb)") l=$(kb_mb "$(get vlc_mem_rss_50_kb)")
row "RSS after 50 switches, HD too, stopped" "$(na "$v" " MB")" "$(na "$m" " MB")" "$(na "$l" " MB")" "$(na "$(ratio "$v" "$m")")" "<= mpv" "$(verdict "$v" "<=" "$m")"
v=$(kb_mb "$(get mem_rss_last_kb)") m=$(kb_mb "$(get mpv_mem_rss_last_kb)") l=$(kb_mb "$(get vlc_mem_rss_last_kb)")
row "RSS after 500 switches, stopped" "$(na "$v" " MB")" "$(na "$m" " MB")" "$(na "$l" " MB")" "$(na "$(ratio "$v" "$m")")" "<= mpv" "$(verdict "$v" "<=" "$m")"
v=$(get mem_growth_pct) m=$(get mpv_mem_growth_pct) l=$(get vlc_mem_growth_pct)
row "RSS after 500 vs 50 file switches" "$(na "$v" " %")" "$(na "$m" " %")" "$(na "$l" " %")" "-" "<= +10 %" "$(verdict "$v" "<=" 10)"
v=$(gb "$tmp/folder.json" BM_OpenFolderLogic ms)
row "list 30,000 files, eight switches on" "$(na "$v" " ms")" "-" "-" "-" "<= 50 ms" "$(verdict "$v" "<=" 50)"
v=$(gb "$tmp/folder.json" BM_OpenFolderShown ms)
row "  the same, shown in the list widget" "$(na "$v" " ms")" "-" "-" "-" "<= 100 ms" "$(verdict "$v" "<=" 100)"
v=$(gb "$tmp/folder.json" BM_OpenFolderOffThread ms)
row "  the same, read on the blocking pool" "$(na "$v" " ms")" "-" "-" "-" "<= 100 ms" "$(verdict "$v" "<=" 100)"
v=$(gb "$tmp/folder.json" BM_PlayAllFolderBuild ms)
row "Play All Folder queue of 30,000" "$(na "$v" " ms")" "-" "-" "-" "<= 20 ms" "$(verdict "$v" "<=" 20)"
v=$(gb "$tmp/folder.json" BM_PlayShuffleFolderBuild ms)
row "Play Shuffle Folder queue" "$(na "$v" " ms")" "-" "-" "-" "<= 20 ms" "$(verdict "$v" "<=" 20)"
v=$(gb "$tmp/refusal.json" BM_RefuseEmptyFile us)
row "refuse an empty file, name to error" "$(na "$v" " us")" "-" "-" "-" "<= 200 us" "$(verdict "$v" "<=" 200)"
v=$(gb "$tmp/refusal.json" BM_RefuseRandomBytes us)
row "  random bytes, refused by the engine" "$(na "$v" " us")" "-" "-" "-" "-" "-"
v=$(med stuck_block_ms)
row "window thread, longest blocking call" "$(na "$v" " ms")" "-" "-" "-" "0 ms (< 1 ms)" "$(verdict "$v" "<" 1)"
v=$(med stuck_answer_ms)
row "  slowest answer to a probe meanwhile" "$(na "$v" " ms")" "-" "-" "-" "<= 50 ms" "$(verdict "$v" "<=" 50)"
v=$(med stuck_end_ms)
row "  End to the program gone, saver stopped" "$(na "$v" " ms")" "-" "-" "-" "<= 500 ms" "$(verdict "$v" "<=" 500)"
v=$(gb "$tmp/hover.json" "BM_HoverPassStill/muted:0" ns)
row "hover pass, 41 labels, no change" "$(na "$v" " ns")" "-" "-" "-" "<= 5000 ns" "$(verdict "$v" "<=" 5000)"
echo

command -v cvlc >/dev/null || echo "VLC: not installed (scripts/install-deps.sh bench adds it)"
if [ -f "$tmp/stuck_calls_1" ]; then
  echo "The window thread's longest calls on the stuck file system (ms, first run):"
  head -n 5 "$tmp/stuck_calls_1" | cut -c1-160 | sed 's/^/  /'
fi
echo "Each recording: the tones' heard lengths and every gap, per run:"
if [ -f "$tmp/heard.log" ]; then sed 's/^/  /' "$tmp/heard.log"; fi
if [ -f "$tmp/seams.log" ]; then
  echo "Each recording of the three video clips:"
  sed 's/^/  /' "$tmp/seams.log"
fi
