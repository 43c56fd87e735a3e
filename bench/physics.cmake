# Physics step cost: our layer against a bare Box2D world built the same way.
find_package(box2d 2.4 REQUIRED)
sf_bench(bench_physics rt_physics box2d::box2d)
