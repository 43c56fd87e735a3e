# The main menu's level map with a long list: a frame and a filling.
sf_bench(bench_menu game)
