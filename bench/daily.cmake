# The daily reward's per-frame refresh on the main menu.
sf_bench(bench_daily game)
