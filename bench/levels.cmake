# The level generator: a level made and proven (solver and real game), and the daily puzzle.
sf_bench(bench_levels game)
