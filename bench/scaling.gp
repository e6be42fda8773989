# Time per keystroke against records, both methods and the cold proxy, on
# log-log axes, from the figures bench_scale writes. `make bench` runs it:
#   gnuplot -e "datafile='scaling.dat'; measured='2026-12-25, 15-core AMD EPYC'" bench/scaling.gp > docs/scaling.svg
set terminal svg size 760,480 dynamic noenhanced font "DejaVu Sans,12" background rgb "white"
set title sprintf("Time per keystroke (measured %s)", measured)
set xlabel "records"
set ylabel "milliseconds per keystroke"
set logscale xy
set xtics ("1k" 1e3, "10k" 1e4, "100k" 1e5, "1M" 1e6, "10M" 1e7)
set format y "%g"
set xrange [700:14000000]
set yrange [0.01:20000]
set grid xtics ytics mxtics mytics lc rgb "#dddddd"
set key top left box opaque
set arrow from 700, 16 to 14000000, 16 nohead dashtype 2 lw 1.5 lc rgb "#888888"
set arrow from 700, 100 to 14000000, 100 nohead dashtype 2 lw 1.5 lc rgb "#888888"
set label "16 ms: one 60 Hz frame" at 1000, 11 tc rgb "#555555"
set label "100 ms: felt as a pause" at 1000, 140 tc rgb "#555555"
# A figure that is missing is written as -1 and left out.
present(v) = v > 0 ? v : NaN
plot datafile using 1:(present($2)) with linespoints lw 2 pt 7 lc rgb "#1f77b4" title "Custom Code, typing a", \
     datafile using 1:(present($3)) with linespoints lw 2 pt 5 lc rgb "#2ca02c" title "Grid FilterText, the slower of a and an", \
     datafile using 1:(present($4)) with linespoints lw 2 pt 9 lc rgb "#d62728" title "QSortFilterProxyModel, cold, typing a"
