// Frame cost of the runtime core and latency of the key-value store.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "platform/core/headless_driver.h"
#include "platform/core/log.h"
#include "platform/core/runtime.h"

namespace {

// Times whole headless frames of a populated runtime, then single integer writes and reads on a
// key-value store. The frame benchmark fills the runtime first and lets the driver step everything
// together. Both store benchmarks build their own StoreFixture, whose constructor opens a store in
// an emptied folder and whose destructor removes it, so neither sees values left by the other.
class Mover : public rt::ComponentOf<Mover> {
 public:
  float speed = 1;
  void OnUpdate() override {
    rt::Vec3 p = object().localPosition();
    p.x += speed * time().deltaTime;
    object().SetLocalPosition(p);
  }
};

// 1,000 objects with a per-frame component and 1,000 running tweens.
void BM_Frame1000Objects1000Tweens(benchmark::State& state) {
  rt::Log::SetConsole(false);
  rt::Runtime runtime;
  rt::Object* parent = runtime.CreateObject("Root");
  std::vector<rt::Object*> objects;
  for (int i = 0; i < 1000; ++i) {
    // Every tenth object is a root and the other 900 hang under Root, so a frame covers both
    // kinds.
    rt::Object* o = runtime.CreateObject("Obj" + std::to_string(i), i % 10 == 0 ? nullptr : parent);
    o->AddComponent<Mover>([i](Mover& m) { m.speed = 0.01f * (i % 7); });
    objects.push_back(o);
  }
  auto tween = [&](size_t i) {
    runtime.tweens().Scale(*objects[i], {1.5f, 1.5f, 1}, 1e6f).SetEase(rt::Ease::InOutQuad);
  };
  for (size_t i = 0; i < objects.size(); ++i) tween(i);
  rt::HeadlessDriver driver(runtime);
  driver.Frame();
  for (auto _ : state) driver.Frame();
  state.counters["tweens"] = static_cast<double>(runtime.tweens().count());
}
BENCHMARK(BM_Frame1000Objects1000Tweens)->Unit(benchmark::kMicrosecond);

struct StoreFixture {
  // The process id in the name keeps two simultaneous runs out of each other's folder.
  std::string dir = std::filesystem::temp_directory_path() / ("sf-bench-store-" + std::to_string(getpid()));
  rt::KeyValueStore store;
  StoreFixture() {
    rt::Log::SetConsole(false);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    store.Open(dir + "/progress.db");
  }
  ~StoreFixture() {
    // Close first, so the folder is not deleted under an open store.
    store.Close();
    std::filesystem::remove_all(dir);
  }
};

void BM_StoreWriteInt(benchmark::State& state) {
  StoreFixture f;
  int i = 0;
  for (auto _ : state) f.store.SetInt("CoinCounter", ++i);
}
BENCHMARK(BM_StoreWriteInt)->Unit(benchmark::kMicrosecond);

void BM_StoreReadInt(benchmark::State& state) {
  StoreFixture f;
  for (int k = 0; k < 64; ++k) f.store.SetInt("Item" + std::to_string(k), k);
  int k = 0;
  // Keys run from Item1 to Item63, then Item0, all written above; building the key string is timed
  // too.
  for (auto _ : state) benchmark::DoNotOptimize(f.store.GetInt("Item" + std::to_string(++k % 64)));
}
BENCHMARK(BM_StoreReadInt)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
