# The gameplay screen: one frame of the heaviest shipped level, and its load.
sf_bench(bench_game game)
# What the player and the tools feel: headless autoplay, a drawn gameplay
# frame against bare SDL, the level change, the idle window.
pkg_check_modules(SF_BENCH_SDL2 REQUIRED IMPORTED_TARGET sdl2)
sf_bench(bench_speed game PkgConfig::SF_BENCH_SDL2)
