# Turns the CSV output of the benchmark programs (and the lines of
# memory_growth) into the one table that bench/run prints. Each ratio is
# the ratio of the medians over the repetitions; its spread is the lowest
# and highest ratio of the k-th repetitions of the two sides.
#
# Plain POSIX awk (mawk does).

BEGIN { FS = "," }

# name,iterations,real_time,cpu_time,time_unit,bytes_per_second,items_per_second,...
/^"/ {
  name = $1
  gsub(/"/, "", name)
  if (name ~ /_(mean|median|stddev|cv)$/) next
  if ($9 != "" && $9 != "false") next
  scale = $5 == "ns" ? 1 : $5 == "us" ? 1e3 : $5 == "ms" ? 1e6 : 1e9
  k = ++count[name]
  cpu[name, k] = $4 * scale
  bytes[name, k] = $6
  items[name, k] = $7
  next
}

/^memory / {
  split($0, fields, " ")
  n = fields[2]; sub(/n=/, "", n)
  heap = fields[4]; sub(/heap_growth_bytes=/, "", heap)
  rss = fields[5]; sub(/rss_growth_kib=/, "", rss)
  memory_n[++memory_count] = n
  memory_heap[memory_count] = heap
  memory_rss[memory_count] = rss
}

# The value of repetition k of a benchmark in the chosen measure: "time"
# (ns per iteration), "rate" (bytes per second) or "each" (ns per item).
function value(name, measure, k) {
  if (measure == "time") return cpu[name, k]
  if (measure == "rate") return bytes[name, k]
  return 1e9 / items[name, k]
}

function median(name, measure,    i, j, v, sorted, n) {
  n = count[name]
  if (n == 0) return -1
  for (i = 1; i <= n; ++i) {
    v = value(name, measure, i)
    for (j = i - 1; j >= 1 && sorted[j] > v; --j) sorted[j + 1] = sorted[j]
    sorted[j + 1] = v
  }
  return n % 2 ? sorted[(n + 1) / 2] : (sorted[n / 2] + sorted[n / 2 + 1]) / 2
}

# Lowest and highest ratio of the k-th repetitions, into spread_low and
# spread_high; a "bound" side is 16 n^2 bytes at the k-th bandwidth.
function spread(top, bottom, measure, n,    k, reps, r, a, b) {
  reps = count[top] < count[bottom] ? count[top] : count[bottom]
  spread_low = 1e300; spread_high = -1e300
  for (k = 1; k <= reps; ++k) {
    a = value(top, measure, k)
    b = n > 0 ? 16 * n * n / bytes[bottom, k] * 1e9 : value(bottom, measure, k)
    r = a / b
    if (r < spread_low) spread_low = r
    if (r > spread_high) spread_high = r
  }
}

function shown(ns) {
  if (ns < 1e3) return sprintf("%.0f ns", ns)
  if (ns < 1e6) return sprintf("%.2f us", ns / 1e3)
  return sprintf("%.2f ms", ns / 1e6)
}

function row(work, ours, anchor, ratio, low, high, goal, met) {
  printf "| %-44s | %-14s | %-33s | %6.3f | %5.3f-%-7.3f | %-7s | %-3s |\n", \
    work, ours, anchor, ratio, low, high, goal, met ? "yes" : "NO"
}

# A row that informs without a goal of its own.
function info_row(work, ours, anchor, ratio, low, high) {
  printf "| %-44s | %-14s | %-33s | %6.3f | %5.3f-%-7.3f | %-7s | %-3s |\n", \
    work, ours, anchor, ratio, low, high, "-", "-"
}

function held(ratio, limit, at_least) { return at_least ? ratio >= limit : ratio <= limit }

END {
  printf "| %-44s | %-14s | %-33s | %6s | %-13s | %-7s | %-3s |\n", \
    "work", "slae", "yardstick", "ratio", "spread", "goal", "met"
  printf "|%s|%s|%s|%s|%s|%s|%s|\n", "----------------------------------------------", \
    "----------------", "-----------------------------------", "--------", "---------------", \
    "---------", "-----"

  split("100 1000 2000 4000", sizes, " ")
  for (s = 1; s <= 4; ++s) {
    n = sizes[s]
    ours = "stepSlae/" n
    best = ""; best_time = 0
    split("stepEigen/" n " stepOpenBlas/" n "/0 stepOpenBlas/" n "/1", peers, " ")
    for (p = 1; p <= 3; ++p) {
      t = median(peers[p], "time")
      if (t > 0 && (best == "" || t < best_time)) { best = peers[p]; best_time = t }
    }
    if (best == "" || count[ours] == 0) continue
    label = best ~ /Eigen/ ? "Eigen" : best ~ /\/0$/ ? "OpenBLAS row-major" : "OpenBLAS column-major"
    ratio = median(ours, "time") / best_time
    spread(ours, best, "time", 0)
    limit = n == 100 ? 3 : 0.9
    row("solver step, n = " n, shown(median(ours, "time")), shown(best_time) " " label, \
        ratio, spread_low, spread_high, "<= " limit, held(ratio, limit, 0))

    # What merely reading A and its transpose once costs at this n, in the
    # same cache situation as a step; the faster peer's ratio to it shows
    # how far below that peer any step that reads both could go.
    reading = "stepBytesRead/" n
    if (count[reading] == 0) continue
    read_time = median(reading, "time")
    spread(ours, reading, "time", 0)
    info_row("  step against reading A and A^T once", shown(median(ours, "time")), \
             sprintf("%s (peer %.3f)", shown(read_time), best_time / read_time), \
             median(ours, "time") / read_time, spread_low, spread_high)
  }

  # The faster of the two ways of reading is the machine's read rate.
  reader = "streamingRead"
  if (median("streamingReadRows", "rate") > median(reader, "rate")) reader = "streamingReadRows"
  bandwidth = median(reader, "rate")
  if (bandwidth > 0 && count["stepSlae/4000"] > 0) {
    bound = 16 * 4000 * 4000 / bandwidth * 1e9
    ratio = median("stepSlae/4000", "time") / bound
    spread("stepSlae/4000", reader, "time", 4000)
    row("solver step, n = 4000, against 16 n^2 bytes", shown(median("stepSlae/4000", "time")), \
        sprintf("%s at %.1f GB/s", shown(bound), bandwidth / 1e9), ratio, spread_low, spread_high, \
        "<= 1.15", held(ratio, 1.15, 0))
  }

  for (s = 1; s <= 4; ++s) {
    n = sizes[s]
    ours = "tmatrixOperator/" n
    kernel = "kernelOnly/" n
    if (count[ours] == 0 || count[kernel] == 0) continue
    ratio = median(ours, "time") / median(kernel, "time")
    spread(ours, kernel, "time", 0)
    info_row("product A x alone, n = " n, shown(median(ours, "time")), \
             shown(median(kernel, "time")) " kernel alone", ratio, spread_low, spread_high)
  }

  if (count["readArrayFromFile"] > 0 && count["fromCharsInMemory"] > 0) {
    ours = median("readArrayFromFile", "rate")
    anchor = median("fromCharsInMemory", "rate")
    spread("readArrayFromFile", "fromCharsInMemory", "rate", 0)
    row("reading 2000 x 2001 (readArray, ifstream)", sprintf("%.0f MB/s", ours / 1e6), \
        sprintf("%.0f MB/s from_chars in memory", anchor / 1e6), ours / anchor, \
        spread_low, spread_high, ">= 0.8", held(ours / anchor, 0.8, 1))
  }

  anchor = median("snprintfEach", "each")
  split("writeArrayEach/0 writeArrayEach/1 formatNumberEach/0", printers, " ")
  split("printing: writeArray, result file form|printing: writeArray, screen form|printing: formatNumber alone", \
        printer_names, "|")
  for (p = 1; p <= 3; ++p) {
    if (anchor <= 0 || count[printers[p]] == 0) continue
    ours = median(printers[p], "each")
    spread(printers[p], "snprintfEach", "each", 0)
    row(printer_names[p], shown(ours) "/number", shown(anchor) "/number snprintf", ours / anchor, \
        spread_low, spread_high, "<= 0.25", held(ours / anchor, 0.25, 0))
  }

  for (m = 1; m <= memory_count; ++m) {
    printf "| %-44s | %-14s | %-33s | %6s | %-13s | %-7s | %-3s |\n", \
      "memory growth, steps 1 to 10,000, n = " memory_n[m], memory_heap[m] " B heap", \
      memory_rss[m] " KiB resident", "-", "-", "flat", \
      memory_heap[m] == 0 ? "yes" : "NO"
  }
  printf "\n%d repetitions each; times are CPU time per iteration, medians.\n", repetitions
}
