# The bytes of A a descent step gets through each second (8 n^2 over its
# median time) against n: slae, the faster layout of each peer, on one
# thread and on their default threads, with the rates of merely reading A
# on one core and on slae's default threads as lines without points, so
# that the distance to the limit is seen. bench/run calls it with the
# data report_table.awk wrote and the SVG to write:
# gnuplot -c step_plot.gp DATA SVG "MACHINE".
set terminal svg size 960,520 dynamic enhanced font "sans,12" background "white"
set output ARG2
set title "One descent step: bytes of A a second, ".ARG3
set xlabel "order n"
set ylabel "GB/s of A"
set logscale xy
set xrange [80:10000]
set xtics (100, 300, 1000, 2000, 4000, 8000)
set ytics (5, 10, 20, 50, 100, 200, 500, 1000)
set format y "%.0f"
set yrange [10:1000]
set key outside right top
set grid
plot ARG1 using 1:5 with lines lw 2 dt 2 lc "gray40" title "reading A, one core", \
     ARG1 using 1:8 with lines lw 2 dt 2 lc "gray70" title "reading A, default threads", \
     ARG1 using 1:2 with linespoints lw 2 pt 7 lc "dark-blue" title "slae, one thread", \
     ARG1 using 1:3 with linespoints lw 1.5 pt 5 lc "dark-green" title "Eigen, one thread", \
     ARG1 using 1:4 with linespoints lw 1.5 pt 9 lc "dark-red" title "OpenBLAS, one thread", \
     ARG1 using 1:6 with linespoints lw 2 pt 6 lc "royalblue" dt 2 title "slae, default threads", \
     ARG1 using 1:7 with linespoints lw 1.5 pt 8 lc "orange-red" dt 2 title "OpenBLAS, default threads"
