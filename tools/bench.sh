#!/usr/bin/env bash
# Runs the benchmarks that state goals, each pinned to one CPU, and prints one table of goal, figure and
# verdict. Exits 1 when a goal or a check of the work is missed, or a benchmark fails; a goal that an issue
# sets and the code does not meet yet is shown as that issue's target and does not fail the run.
#
#   tools/bench.sh                      build the ci preset and run them
#   tools/bench.sh --preset release     the same on the release build
#   tools/bench.sh --build-dir DIR      run what DIR holds, unbuilt
#   tools/bench.sh --cpu 3              pin to CPU 3 (default: SD_BENCH_CPU, else the last one this may use;
#                                       "none": no pin)
#   tools/bench.sh --all                every benchmark, those that only check their work too
#   tools/bench.sh vehicles autoplay    only these (bench_vehicles, bench_autoplay); garage: the 35 x 15 runs
#   tools/bench.sh window               the real program in a window and with pictures (bench/bench_window.py,
#                                       on CPUs 0,1 or SD_BENCH_WINDOW_CPUS)
#
# Each program's own output is kept in DIR/bench-results/NAME.txt.
set -euo pipefail
cd "$(dirname "$0")/.."

preset=ci
build=""
cpu="${SD_BENCH_CPU:-last}"
all=0
names=()
while [ $# -gt 0 ]; do
  case "$1" in
    --preset) preset="$2"; shift 2 ;;
    --build-dir) build="$2"; shift 2 ;;
    --cpu) cpu="$2"; shift 2 ;;
    --all) all=1; shift ;;
    -h|--help) sed -n '2,16p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    -*) echo "tools/bench.sh: unknown option $1 (see --help)" >&2; exit 2 ;;
    *) names+=("${1#bench_}"); shift ;;
  esac
done

with_goals=(vehicles physics physics_scene autoplay garage level onfoot rss scene templates script render chase replay window)
checks_only=(anim audio core kits services tween ui)
if [ ${#names[@]} -eq 0 ]; then
  names=("${with_goals[@]}")
  [ "$all" -eq 1 ] && names+=("${checks_only[@]}")
fi

if [ -z "$build" ]; then
  build="build/$preset"
  targets=()
  for n in "${names[@]}"; do
    # bench_window is a script that runs the game itself.
    if [ "$n" = window ]; then targets+=(stuntdrive); else targets+=("bench_$n"); fi
  done
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j 4 --target "${targets[@]}"
fi
mkdir -p "$build/bench-results"
results="$(cd "$build/bench-results" && pwd)"
table="$results/goals.tsv"
: > "$table"

export SD_BENCH_GOALS="$table"
[ "$cpu" != none ] && export SD_BENCH_CPU="$cpu"
unset SD_BENCH_SMOKE

# One run of a program: its rows go to the table; a program that fails without a failing row of its own
# (a crash, a bad argument) gets one.
run() {
  local name="$1" log="$2"
  shift 2
  local program="$build/bench/bench_$name"
  if [ ! -x "$program" ]; then
    printf 'bench_%s\tthe program is built\t%s\tFAILED\t1\n' "$name" "$program missing" >> "$table"
    return
  fi
  echo "bench_$name $*" >&2
  local rows status=0
  rows=$(wc -l < "$table")
  "$program" "$@" > "$results/$log.txt" 2>&1 || status=$?
  if [ "$status" -ne 0 ] && ! tail -n +"$((rows + 1))" "$table" | grep -q $'\t1$'; then
    printf 'bench_%s\truns to its end\texit %s (see %s)\tFAILED\t1\n' "$name" "$status" \
      "$results/$log.txt" >> "$table"
  fi
}

for n in "${names[@]}"; do
  case "$n" in
    # The real program in a window and with pictures, on two CPUs: a software renderer draws on threads.
    window)
      echo "bench_window" >&2
      rows=$(wc -l < "$table")
      status=0
      taskset -c ${SD_BENCH_WINDOW_CPUS:-0,1} python3 bench/bench_window.py --program "$build/app/stuntdrive" \
        > "$results/window.txt" 2>&1 || status=$?
      if [ "$status" -ne 0 ] && ! tail -n +"$((rows + 1))" "$table" | grep -q $'\t1$'; then
        printf 'bench_window\truns to its end\texit %s (see %s)\tFAILED\t1\n' "$status" \
          "$results/window.txt" >> "$table"
      fi ;;
    # The peak is the process's: a process for each case.
    rss) run rss rss_splash_menu --benchmark_filter=splash_menu
         run rss rss_menu_final_scene --benchmark_filter=menu_final_scene ;;
    *) run "$n" "$n" ;;
  esac
done

python3 - "$table" <<'EOF'
import sys
rows = [line.rstrip("\n").split("\t") for line in open(sys.argv[1], encoding="utf-8") if line.strip()]
head = ("benchmark", "goal", "figure", "verdict")
widths = [max([len(head[i])] + [len(r[i]) for r in rows]) for i in range(4)]
print()
for r in [head] + [r[:4] for r in rows]:
    print("  ".join(c.ljust(w) for c, w in zip(r, widths)).rstrip())
failed = [r for r in rows if r[4] == "1"]
targets = [r for r in rows if "target of" in r[3] and r[3].startswith("MISSED")]
print()
print(f"{len(rows)} goals and checks: {len(failed)} failed, {len(targets)} issues' targets not met yet")
sys.exit(1 if failed else 0)
EOF
