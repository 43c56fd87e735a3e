// The level map with many levels, drawn headless to a 1080 x 1920 target:
// one frame with the map shown (the newest level pulsing), and one filling of
// the map, each for the shipped 12 levels (the reference) and for 240.
//
//   BM_MapFrame/12, BM_MapFrame/240   a whole frame: layout, game, drawing
//   BM_MapFill/12, BM_MapFill/240     hiding and showing the map (its filling)
//
// The ratio 240 / 12 is what a long list costs. Run from a release build:
//   build/release/bench/bench_menu
#include <benchmark/benchmark.h>

#include <memory>

#include "game/ads/AdsManager.h"
#include "game/play/LevelBuilder.h"
#include "game/state/GameManager.h"
#include "game/screens/MainMenu.h"
#include "game/state/SaveKeys.h"
#include "game/screens/Screens.h"
#include "platform/core/headless_driver.h"
#include "platform/core/key_value_store.h"
#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/device/device.h"
#include "platform/physics/physics_world.h"
#include "platform/render/render_backend.h"
#include "platform/render/render_system.h"
#include "platform/render/texture_cache.h"
#include "platform/ui/ui_system.h"

namespace {

struct MenuScene {
  std::unique_ptr<rt::Runtime> runtime;
  std::unique_ptr<rt::HeadlessDriver> driver;
  rt::RenderSystem* render = nullptr;
  MainMenu* menu = nullptr;

  explicit MenuScene(int levels) {
    rt::Log::SetConsole(false);
    GameManager::Instance = nullptr;
    rt::RuntimeConfig config;
    config.settings.Load(rt::AssetPath("settings.json"));
    config.settings.Set("levels.strips", levels);
    runtime = std::make_unique<rt::Runtime>(std::move(config));
    rt::DisplayOptions d;
    d.headless = true;
    d.width = 1080;
    d.height = 1920;
    std::string error;
    render = runtime->AddSystem(rt::RenderSystem::Create(runtime->settings(), d, &error));
    if (!render) return;
    rt::Device::Of(*runtime).SetScreenSize({1080, 1920});
    rt::UiSystem::Install(*runtime);
    rt::AddPhysics(*runtime);
    LevelBuilder::Install(*runtime);
    RegisterScreens(*runtime);
    runtime->store().SetInt(SaveKeys::UnlockLevels(LevelType::Strips), levels / 2);
    runtime->store().SetInt(SaveKeys::PreLevel(LevelType::Strips), levels / 2);
    driver = std::make_unique<rt::HeadlessDriver>(*runtime);
    runtime->LoadScreen("MainMenu");
    driver->Frame();
    menu = runtime->FindComponent<MainMenu>();
    menu->SelectMode(0);
    for (int i = 0; i < 90; ++i) driver->Frame();  // the pointer lands, everything is rasterised
  }
  ~MenuScene() { GameManager::Instance = nullptr; }
};

void BM_MapFrame(benchmark::State& state) {
  MenuScene s(static_cast<int>(state.range(0)));
  if (!s.render) {
    state.SkipWithError("no renderer");
    return;
  }
  const int before = s.render->backend().textures().rasterised();
  for (auto _ : state) s.driver->Frame();
  state.counters["rasterisedPerFrame"] =
      static_cast<double>(s.render->backend().textures().rasterised() - before) / static_cast<double>(state.iterations());
  state.counters["uiElements"] = static_cast<double>(rt::UiSystem::Install(*s.runtime).DrawList().size());
}
BENCHMARK(BM_MapFrame)->Arg(12)->Arg(240)->Unit(benchmark::kMillisecond);

void BM_MapFill(benchmark::State& state) {
  MenuScene s(static_cast<int>(state.range(0)));
  if (!s.render) {
    state.SkipWithError("no renderer");
    return;
  }
  for (auto _ : state) {
    s.menu->OnPanel(0);
    s.menu->SelectMode(0);
  }
}
BENCHMARK(BM_MapFill)->Arg(12)->Arg(240)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
