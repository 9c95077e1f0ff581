# shellcheck shell=bash
# A folder queue of empty .mp3 files, run by the real program under Xvfb: what it costs.
# Sourced after scripts/xvfb-helpers.sh, with the program started (open_program).

# Whether "Now Playing..." is shown (its row ends above channel 1's first row).
indicator_shown() {
  import -window root "$work/indicator.png" &&
    region_lit "$work/indicator.png" "$(sx 24)" "$(sy 16)" 94 16
}

# queue_cost_ticks BEFORE: waits for the queue to start and run out (the indicator hidden
# again and the program resting), then prints the CPU ticks spent since BEFORE.
queue_cost_ticks() {
  local before=$1 last now
  wait_for 5 indicator_shown || fail "\"Now Playing...\" did not show"
  last=$(cpu_ticks)
  for _ in $(seq 120); do
    sleep 1
    now=$(cpu_ticks)
    [ "$now" -le $((last + 1)) ] && ! indicator_shown && break
    last=$now
  done
  indicator_shown && fail "the queue did not run out within two minutes"
  echo $((last - before))
}

# seconds_of TICKS: ticks as seconds, two decimals.
seconds_of() { awk -v t="$1" -v hz="$(getconf CLK_TCK)" 'BEGIN { printf "%.2f", t / hz }'; }
