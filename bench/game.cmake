# The gameplay screen: one frame of the heaviest shipped level, and its load.
sf_bench(bench_game game)
