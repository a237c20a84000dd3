# The step's median time against n, one line for slae, one for the faster
# layout of each peer and one for merely reading A once, on logarithmic
# axes. bench/run calls it with the data report_table.awk wrote and the
# SVG to write: gnuplot -c step_plot.gp DATA SVG "MACHINE".
set terminal svg size 720,480 dynamic enhanced font "sans,12" background "white"
set output ARG2
set title "One descent step on one thread, ".ARG3
set xlabel "order n"
set ylabel "time of a step (µs)"
set logscale xy
set xrange [80:10000]
set xtics (100, 300, 1000, 2000, 4000, 8000)
set ytics (1, 10, 100, 1000, 10000, 100000)
set format y "%.0f"
set key top left
set grid
plot ARG1 using 1:2 with linespoints lw 2 pt 7 title "slae", \
     ARG1 using 1:3 with linespoints lw 1.5 pt 5 title "Eigen", \
     ARG1 using 1:4 with linespoints lw 1.5 pt 9 title "OpenBLAS", \
     ARG1 using 1:5 with lines lw 1.5 lc "gray50" title "reading A once"
