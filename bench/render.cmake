# Drawing cost: a gameplay-sized scene through the render system against the
# same sprites drawn with bare SDL calls.
pkg_check_modules(SF_BENCH_SDL REQUIRED IMPORTED_TARGET sdl2)
sf_bench(bench_render rt_render PkgConfig::SF_BENCH_SDL)
