# Turns the CSV output of the benchmark programs (and the lines of
# memory_growth and of the peak-memory runs) into the one table that
# bench/run prints. Each ratio is the ratio of the medians over the
# repetitions; its spread is the lowest and highest ratio of the k-th
# repetitions of the two sides. The benchmarks of the threaded run, from a
# file whose name starts with "threads", are named "threads:" + their name.
#
# With -v plot_data=FILE it also writes there, one line an order, the
# bytes of A per second (GB/s) at the median times of: slae on one
# thread, the faster layout of each peer, merely reading A once on one
# core, slae on its default threads, OpenBLAS on its default threads, and
# reading A on slae's default threads; "NaN" where one did not run. With
# -v load="..." the table ends with the machine's load during the run.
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
  # Threaded benchmarks count the time on the wall, the others the CPU
  # time of their one thread.
  seconds = $4
  if (name ~ /\/real_time$/) { seconds = $3; sub(/\/real_time$/, "", name) }
  file = FILENAME
  sub(/.*\//, "", file)
  if (file ~ /^threads/) name = "threads:" name
  k = ++count[name]
  cpu[name, k] = seconds * scale
  bytes[name, k] = $6
  items[name, k] = $7
  # The benchmarks of the default threads say how many in their label.
  if ($8 ~ /threads/) { label = $8; gsub(/[^0-9]/, "", label); used_threads[name] = label }
  next
}

# rss n=<n> peak_kib=<d> system_kib=<d> base_kib=<d>
/^rss / {
  listed = split($0, fields, " ")
  for (f = 2; f <= listed; ++f) {
    split(fields[f], pair, "=")
    field[pair[1]] = pair[2]
  }
  rss_n[++rss_count] = field["n"]
  rss_peak[rss_count] = field["peak_kib"]
  rss_system[rss_count] = field["system_kib"]
  rss_base[rss_count] = field["base_kib"]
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
# spread_high.
function spread(top, bottom, measure,    k, reps, r) {
  reps = count[top] < count[bottom] ? count[top] : count[bottom]
  spread_low = 1e300; spread_high = -1e300
  for (k = 1; k <= reps; ++k) {
    r = value(top, measure, k) / value(bottom, measure, k)
    if (r < spread_low) spread_low = r
    if (r > spread_high) spread_high = r
  }
}

# The fastest of the benchmarks named in the list; "" when none ran.
function fastest(list,    names, p, listed, best, t, best_time) {
  listed = split(list, names, " ")
  best = ""
  for (p = 1; p <= listed; ++p) {
    t = median(names[p], "time")
    if (t > 0 && (best == "" || t < best_time)) { best = names[p]; best_time = t }
  }
  return best
}

function peer_label(name) {
  if (name ~ /Eigen/) return name ~ /\/1$/ ? "Eigen row-major" : "Eigen column-major"
  return name ~ /\/0$/ ? "OpenBLAS row-major" : "OpenBLAS column-major"
}

function shown(ns) {
  if (ns < 1e3) return sprintf("%.0f ns", ns)
  if (ns < 1e6) return sprintf("%.2f us", ns / 1e3)
  return sprintf("%.2f ms", ns / 1e6)
}

# "yes", or "NO" and by how much the ratio misses its goal.
function verdict(ratio, limit, at_least, met) {
  if (met) return "yes"
  return sprintf("NO, %.0f %%", 100 * (at_least ? limit / ratio - 1 : ratio / limit - 1))
}

function row(work, ours, anchor, ratio, low, high, goal, met) {
  printf "| %-44s | %-14s | %-33s | %6.3f | %5.3f-%-7.3f | %-7s | %-9s |\n", \
    work, ours, anchor, ratio, low, high, goal, met
}

# A row that informs without a goal of its own.
function info_row(work, ours, anchor, ratio, low, high) {
  printf "| %-44s | %-14s | %-33s | %6.3f | %5.3f-%-7.3f | %-7s | %-9s |\n", \
    work, ours, anchor, ratio, low, high, "-", "-"
}

function held(ratio, limit, at_least) { return at_least ? ratio >= limit : ratio <= limit }

# A row with a goal where has_goal holds, one that informs otherwise.
function ratio_row(has_goal, work, ours, anchor, ratio, goal) {
  if (has_goal)
    row(work, ours, anchor, ratio, spread_low, spread_high, "<= " goal, \
        verdict(ratio, goal, 0, held(ratio, goal, 0)))
  else
    info_row(work, ours, anchor, ratio, spread_low, spread_high)
}

END {
  printf "| %-44s | %-14s | %-33s | %6s | %-13s | %-7s | %-9s |\n", \
    "work", "slae", "yardstick", "ratio", "spread", "goal", "met"
  printf "|%s|%s|%s|%s|%s|%s|%s|\n", "----------------------------------------------", \
    "----------------", "-----------------------------------", "--------", "---------------", \
    "---------", "-----------"

  split("100 300 1000 2000 4000 8000", sizes, " ")
  split("0.8 0.65 0.7 0.55 0.6 0.6", step_goals, " ")
  if (plot_data != "") {
    print "# n slae eigen openblas read_a slae_default openblas_default read_a_default (GB/s of A)" \
      >plot_data
    for (s = 1; s <= 6; ++s) {
      n = sizes[s]
      line = n
      plotted[1] = "stepSlae/" n "/1"
      plotted[2] = "stepEigen/" n "/0 stepEigen/" n "/1"
      plotted[3] = "stepOpenBlas/" n "/0 stepOpenBlas/" n "/1"
      plotted[4] = "readA/" n "/1 readA/" n "/8"
      plotted[5] = "threads:stepSlaeDefault/" n
      plotted[6] = "threads:stepOpenBlasThreads/" n "/0 threads:stepOpenBlasThreads/" n "/1"
      plotted[7] = "threads:readAThreads/" n
      for (p = 1; p <= 7; ++p) {
        best = fastest(plotted[p])
        line = line " " (best == "" ? "NaN" : sprintf("%.2f", 8 * n * n / median(best, "time")))
      }
      print line >plot_data
    }
    close(plot_data)
  }
  for (s = 1; s <= 6; ++s) {
    n = sizes[s]
    ours = "stepSlae/" n "/1"
    best = fastest("stepEigen/" n "/0 stepEigen/" n "/1 stepOpenBlas/" n "/0 stepOpenBlas/" n "/1")
    if (best == "" || count[ours] == 0) continue
    spread(ours, best, "time")
    ratio_row(1, "solver step, n = " n, shown(median(ours, "time")), \
              shown(median(best, "time")) " " peer_label(best), \
              median(ours, "time") / median(best, "time"), step_goals[s])

    # The step on the narrower builds of its kernels, against the build
    # the processor picks, where it runs them.
    split("0 1", builds, " ")
    split("portable|256-bit", build_names, "|")
    for (w = 1; w <= 2; ++w) {
      build = "stepSlaeBuild/" n "/" builds[w]
      if (count[build] == 0) continue
      spread(build, ours, "time")
      ratio_row(0, "  the step on the " build_names[w] " build", shown(median(build, "time")), \
                "the build in use", median(build, "time") / median(ours, "time"))
    }

    before = "stepThroughMatrices/" n
    if (count[before] > 0) {
      spread(before, best, "time")
      ratio_row(0, "  the step through TMatrix operations", shown(median(before, "time")), \
                "the same peer", median(before, "time") / median(best, "time"))
    }

    # What merely reading A once costs at this n, in the same cache
    # situation as a step; the peer's ratio to it in brackets.
    reading = fastest("readA/" n "/1 readA/" n "/8")
    if (reading == "") continue
    read_time = median(reading, "time")
    spread(ours, reading, "time")
    ratio_row(n >= 4000, "  step against reading A once", shown(median(ours, "time")), \
              sprintf("%s (peer %.2f)", shown(read_time), median(best, "time") / read_time), \
              median(ours, "time") / read_time, 1.2)
  }

  # The threaded run: the step on the program's default threads against
  # one thread, against OpenBLAS at its default thread count and against
  # reading A on the same threads; 4 and 8 threads against one thread.
  # All from that run.
  split("1000 2000 4000 8000", threaded_sizes, " ")
  split("0.5 0.5 0.22 0.22", default_goals, " ")
  for (s = 1; s <= 4; ++s) {
    n = threaded_sizes[s]
    one = "threads:stepSlae/" n "/1"
    ours = "threads:stepSlaeDefault/" n
    if (count[one] == 0) continue
    if (count[ours] > 0) {
      spread(ours, one, "time")
      ratio_row(1, "default threads (" used_threads[ours] "), n = " n, shown(median(ours, "time")), \
                shown(median(one, "time")) " one thread", \
                median(ours, "time") / median(one, "time"), default_goals[s])
      blas = fastest("threads:stepOpenBlasThreads/" n "/0 threads:stepOpenBlasThreads/" n "/1")
      if (blas != "") {
        spread(ours, blas, "time")
        ratio_row(n >= 4000, "  against OpenBLAS at its default threads", \
                  shown(median(ours, "time")), shown(median(blas, "time")) " " peer_label(blas), \
                  median(ours, "time") / median(blas, "time"), 0.6)
      }
      reading = "threads:readAThreads/" n
      if (count[reading] > 0) {
        spread(ours, reading, "time")
        ratio_row(0, "  against reading A on the same threads", shown(median(ours, "time")), \
                  shown(median(reading, "time")) " read", \
                  median(ours, "time") / median(reading, "time"))
      }
    }
    for (t = 4; t <= 8; t += 4) {
      fixed = "threads:stepSlaeThreads/" n "/" t
      if (count[fixed] == 0) continue
      spread(fixed, one, "time")
      ratio_row(0, "  " t " threads", shown(median(fixed, "time")), \
                shown(median(one, "time")) " one thread", \
                median(fixed, "time") / median(one, "time"))
    }
  }

  # The whole program's peak, beside it the share of the program's own
  # resident set before it loads anything; the goal holds from n = 4000,
  # where that share is small.
  for (m = 1; m <= rss_count; ++m) {
    ratio = rss_peak[m] / rss_system[m]
    has_goal = rss_n[m] >= 4000
    printf "| %-44s | %-14s | %-33s | %6.3f | %-13s | %-7s | %-9s |\n", \
      "peak memory of a solve, n = " rss_n[m], sprintf("%.1f MiB", rss_peak[m] / 1024), \
      sprintf("[A\\|b] %.1f MiB, idle %.1f MiB", rss_system[m] / 1024, rss_base[m] / 1024), ratio, \
      sprintf("%.3f no idle", (rss_peak[m] - rss_base[m]) / rss_system[m]), \
      has_goal ? "<= 1.1" : "-", has_goal ? verdict(ratio, 1.1, 0, ratio <= 1.1) : "-"
  }

  split("100 1000 2000 4000", product_sizes, " ")
  for (s = 1; s <= 4; ++s) {
    n = product_sizes[s]
    ours = "tmatrixOperator/" n
    kernel = "kernelOnly/" n
    if (count[ours] == 0 || count[kernel] == 0) continue
    ratio = median(ours, "time") / median(kernel, "time")
    spread(ours, kernel, "time")
    info_row("product A x alone, n = " n, shown(median(ours, "time")), \
             shown(median(kernel, "time")) " kernel alone", ratio, spread_low, spread_high)
  }

  if (count["readArrayFromFile"] > 0 && count["fromCharsInMemory"] > 0) {
    ours = median("readArrayFromFile", "rate")
    anchor = median("fromCharsInMemory", "rate")
    spread("readArrayFromFile", "fromCharsInMemory", "rate")
    row("reading 2000 x 2001 (readArray, ifstream)", sprintf("%.0f MB/s", ours / 1e6), \
        sprintf("%.0f MB/s from_chars in memory", anchor / 1e6), ours / anchor, \
        spread_low, spread_high, ">= 0.8", verdict(ours / anchor, 0.8, 1, held(ours / anchor, 0.8, 1)))
  }

  anchor = median("snprintfEach", "each")
  split("writeArrayEach/0 writeArrayEach/1 formatNumberEach/0", printers, " ")
  split("printing: writeArray, result file form|printing: writeArray, screen form|printing: formatNumber alone", \
        printer_names, "|")
  for (p = 1; p <= 3; ++p) {
    if (anchor <= 0 || count[printers[p]] == 0) continue
    ours = median(printers[p], "each")
    spread(printers[p], "snprintfEach", "each")
    row(printer_names[p], shown(ours) "/number", shown(anchor) "/number snprintf", ours / anchor, \
        spread_low, spread_high, "<= 0.25", verdict(ours / anchor, 0.25, 0, held(ours / anchor, 0.25, 0)))
  }

  for (m = 1; m <= memory_count; ++m) {
    printf "| %-44s | %-14s | %-33s | %6s | %-13s | %-7s | %-9s |\n", \
      "memory growth, steps 1 to 10,000, n = " memory_n[m], memory_heap[m] " B heap", \
      memory_rss[m] " KiB resident", "-", "-", "flat", \
      memory_heap[m] == 0 ? "yes" : "NO"
  }
  printf "\n%d repetitions each; times are medians per iteration: CPU time on one thread, wall\n", repetitions
  printf "time on several. Memory is the peak resident set of the whole program.\n"
  if (load != "") printf "Load average (1, 5, 15 minutes) %s.\n", load
}
