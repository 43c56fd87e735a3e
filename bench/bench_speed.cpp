// What the player and the tools feel, each as a figure or a ratio in one run:
//
//   BM_HeadlessAutoplay          the game binary's headless autoplay of the
//                                heaviest level (0) and of its whole family
//                                (1): game seconds per wall second
//   BM_GameplayFrameOverBare     a gameplay frame of the heaviest level at
//                                1080 x 1920 with its real resting angles,
//                                against bare SDL drawing the same textures at
//                                the same places (as given, and with
//                                near-upright ones drawn upright), interleaved
//   BM_LevelChange               from the request for the next level to its
//                                first frame, and the longest frame on the way
//   BM_MovingPlatesWindow        frames a second of a software window at
//                                1080 x 1920 while every plate falls; fails
//                                under 55
//   BM_FirstPanelAnswer          the first answer (processor time of the
//                                frame) to opening each menu panel from a
//                                fresh start; fails over 100 ms
//   BM_IdleWindow                frames drawn and the share of one core used
//                                per second of each screen at rest in a
//                                window (a real one under Xvfb), software
//                                and default renderer; fails over 5 %
//
// Run from a release build: build/release/bench/bench_speed
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_checks.h"
#include "bench/heaviest_level.h"
#include "game/ads/AdsManager.h"
#include "game/ads/ConsentScreen.h"
#include "game/play/Autoplay.h"
#include "game/play/LevelBuilder.h"
#include "game/state/GameManager.h"
#include "game/screens/CurrentMenu.h"
#include "game/screens/GamePlayScreen.h"
#include "game/screens/MainMenu.h"
#include "game/screens/MenuOpener.h"
#include "game/screens/Screens.h"
#include "platform/audio/audio_clip.h"
#include "platform/core/app_options.h"
#include "platform/core/headless_driver.h"
#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/hinge_joint.h"
#include "platform/render/app.h"
#include "platform/render/render_backend.h"
#include "platform/render/render_system.h"
#include "platform/render/texture_cache.h"
#include "platform/services/services.h"
#include "platform/ui/ui_system.h"

namespace {

using Clock = std::chrono::steady_clock;
double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }
double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}
double ThreadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}
double PeakRssMb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_maxrss) / 1024.0;
}

// The game as the binary sets it up (see game/main.cpp), on the heaviest level.
struct Game {
  std::unique_ptr<rt::Runtime> runtime;
  std::unique_ptr<rt::App> app;
  Autoplay* autoplay = nullptr;
  std::string dataDir;

  // `past` false: a first start from screen 0 (consent) instead of `screen`.
  explicit Game(std::vector<std::string> args, const char* screen = "GamePlay", bool autoplayOn = false,
                bool past = true) {
    rt::Log::SetConsole(false);
    GameManager::Instance = nullptr;
    AdsManager::ResetRunState();
    dataDir = (std::filesystem::temp_directory_path() / ("screwfall_bench_" + std::to_string(::getpid()))).string();
    std::filesystem::remove_all(dataDir);
    std::filesystem::create_directories(dataDir);
    std::vector<char*> argv{const_cast<char*>("screwfall")};
    for (std::string& a : args) argv.push_back(a.data());
    rt::AppOptions options = rt::ParseAppOptions(static_cast<int>(argv.size()), argv.data());
    rt::RuntimeConfig config;
    config.dataDir = dataDir;
    config.seed = 11;
    config.settings.Load(rt::AssetPath("settings.json"));
    runtime = std::make_unique<rt::Runtime>(std::move(config));
    app = std::make_unique<rt::App>(*runtime, options);
    std::string error;
    if (!app->Open(&error)) {
      app.reset();
      return;
    }
    rt::UiSystem::Install(*runtime);
    rt::AddPhysics(*runtime);
    rt::AddServiceClients(*runtime);
    LevelBuilder::Install(*runtime);
    RegisterScreens(*runtime);
    rt::Object* ads = runtime->CreateObject("AdsManager", nullptr, false);
    ConfigureAdsManager(*ads->AddComponent<AdsManager>(), runtime->settings());
    ads->SetActive(true);
    SharedObjects::EnsureGameManager(*runtime);
    auto [family, number] = HeaviestLevel();
    GameManager::Instance->Mode = family;
    GameManager::Instance->LevelNo = number - 1;
    if (autoplayOn)
      autoplay = runtime->CreateObject("Autoplay")->AddComponent<Autoplay>([](Autoplay& a) {
        a.playOn = false;
        a.quitWhenDone = true;
      });
    if (past) runtime->LoadScreen(screen);
    else runtime->LoadScreen(0);
  }
  ~Game() {
    app.reset();
    runtime.reset();
    GameManager::Instance = nullptr;
    std::filesystem::remove_all(dataDir);
  }
  rt::RenderSystem& render() { return *app->render(); }
};

// state.range(0): 0 the heaviest level alone, 1 its whole family from level 1.
void BM_HeadlessAutoplay(benchmark::State& state) {
  for (auto _ : state) {
    Game g({"--headless", "--frames", "216000"}, "GamePlay", true);
    if (state.range(0)) {
      GameManager::Instance->LevelNo = 0;
      g.autoplay->playOn = true;
    }
    if (!g.app) {
      state.SkipWithError("no renderer");
      return;
    }
    const auto t0 = Clock::now();
    g.app->Run();
    const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
    state.counters["game_s"] = g.runtime->clock().time;
    state.counters["wall_s"] = wall;
    state.counters["game_s_per_wall_s"] = g.runtime->clock().time / wall;
    state.counters["won"] = g.autoplay->finished() && !g.autoplay->failed();
    state.counters["framesDrawn"] = g.render().framesDrawn();
    state.counters["peakRssMB"] = PeakRssMb();
  }
}
BENCHMARK(BM_HeadlessAutoplay)->Arg(0)->Arg(1)->Unit(benchmark::kSecond)->Iterations(1);

// One recorded frame replayed with plain SDL calls.
struct BareFrame {
  struct Draw {
    rt::TextureRef texture;
    SDL_Rect src;
    SDL_FRect dst;
    SDL_Color tint;
    double angle;
    int flip;
  };
  std::vector<Draw> draws;

  BareFrame(rt::TextureCache& cache, const std::vector<rt::RenderBackend::DrawCall>& calls, bool upright) {
    auto byte = [](float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    for (const auto& c : calls) {
      rt::TextureRef t = cache.Find(c.texture->key());
      if (!t) continue;
      double angle = c.angle;
      if (upright && std::abs(std::remainder(angle, 360.0)) < 0.01) angle = 0;
      draws.push_back({t,
                       {static_cast<int>(c.src.x), static_cast<int>(c.src.y), static_cast<int>(c.src.w), static_cast<int>(c.src.h)},
                       {c.dst.x, c.dst.y, c.dst.w, c.dst.h},
                       {byte(c.tint.r), byte(c.tint.g), byte(c.tint.b), byte(c.tint.a)},
                       angle,
                       (c.flipX ? SDL_FLIP_HORIZONTAL : 0) | (c.flipY ? SDL_FLIP_VERTICAL : 0)});
    }
  }
  void Replay(SDL_Renderer* r) const {
    SDL_SetRenderTarget(r, nullptr);
    SDL_SetRenderDrawColor(r, 20, 24, 36, 255);
    SDL_RenderClear(r);
    for (const Draw& d : draws) {
      SDL_SetTextureColorMod(d.texture->sdl(), d.tint.r, d.tint.g, d.tint.b);
      SDL_SetTextureAlphaMod(d.texture->sdl(), d.tint.a);
      SDL_RenderCopyExF(r, d.texture->sdl(), d.src.w > 0 && d.src.h > 0 ? &d.src : nullptr, &d.dst, d.angle, nullptr,
                        static_cast<SDL_RendererFlip>(d.flip));
    }
    SDL_RenderPresent(r);
  }
};

void BM_GameplayFrameOverBare(benchmark::State& state) {
  Game g({"--headless", "--size", "1080x1920"});
  if (!g.app) {
    state.SkipWithError("no renderer");
    return;
  }
  rt::HeadlessDriver driver(*g.runtime);
  driver.RunFor(3);  // the plates hang at rest on their screws
  std::vector<rt::RenderBackend::DrawCall> calls;
  g.render().backend().SetRecorder(&calls);
  driver.Frame();
  g.render().backend().SetRecorder(nullptr);
  int tilted = 0;
  for (const auto& c : calls) tilted += c.angle != 0 && std::abs(std::remainder(c.angle, 360.0f)) < 0.01f;
  rt::TextureCache& cache = g.render().backend().textures();
  const BareFrame asGiven(cache, calls, false), upright(cache, calls, true);
  SDL_Renderer* r = g.render().backend().renderer();
  Clock::duration system{}, bare{}, bareUpright{};
  for (auto _ : state) {
    const auto t0 = Clock::now();
    driver.Frame();
    const auto t1 = Clock::now();
    asGiven.Replay(r);
    const auto t2 = Clock::now();
    upright.Replay(r);
    const auto t3 = Clock::now();
    system += t1 - t0, bare += t2 - t1, bareUpright += t3 - t2;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["system_ms"] = Ms(system) / n;
  state.counters["bare_ms"] = Ms(bare) / n;
  state.counters["bareUpright_ms"] = Ms(bareUpright) / n;
  state.counters["ratio"] = Ms(system) / Ms(bare);
  state.counters["ratioUpright"] = Ms(system) / Ms(bareUpright);
  state.counters["draws"] = static_cast<double>(calls.size());
  state.counters["nearUpright"] = tilted;
}
BENCHMARK(BM_GameplayFrameOverBare)->Unit(benchmark::kMillisecond)->MinTime(2);

// Next level and retry reload the gameplay screen directly. Measured once
// the game has started: every shipped level of the family played once.
void BM_LevelChange(benchmark::State& state) {
  Game g({"--headless", "--size", "1080x1920"});
  if (!g.app) {
    state.SkipWithError("no renderer");
    return;
  }
  rt::HeadlessDriver driver(*g.runtime);
  const int count = GameManager::Instance->Mode == LevelType::Shapes ? GameManager::Instance->Shapes_level
                                                                     : GameManager::Instance->Strips_Level;
  int level = 0;
  // Wall time, and this thread's processor time (what a busy machine disturbs least).
  struct Times {
    double wall = 0, cpu = 0;
  };
  Times change, worst, changeBare;
  auto frame = [&] {
    const auto w0 = Clock::now();
    const double c0 = ThreadCpuSeconds();
    driver.Frame();
    return Times{Ms(Clock::now() - w0), (ThreadCpuSeconds() - c0) * 1000};
  };
  auto next = [&](bool measure, Times& total) {
    GameManager::Instance->LevelNo = level++ % count;
    g.runtime->LoadScreen("GamePlay");
    const Times request = frame();  // the frame of the request ends with the load
    const Times first = frame();    // the first gameplay frame
    Times w{std::max(request.wall, first.wall), std::max(request.cpu, first.cpu)};
    for (int i = 0; i < 30; ++i) {  // screws show, plates start to fall
      const Times t = frame();
      w = {std::max(w.wall, t.wall), std::max(w.cpu, t.cpu)};
    }
    if (!measure) return;
    total.wall += request.wall + first.wall, total.cpu += request.cpu + first.cpu;
    worst = {std::max(worst.wall, w.wall), std::max(worst.cpu, w.cpu)};
  };
  for (int i = 0; i < count; ++i) next(false, change);
  rt::TextureCache& cache = g.render().backend().textures();
  const int rasterised = cache.rasterised();
  for (auto _ : state) next(true, change);
  const double n = static_cast<double>(state.iterations());
  state.counters["rasterisedPerChange"] = (cache.rasterised() - rasterised) / n;
  state.counters["textureMB"] = static_cast<double>(cache.bytes()) / (1 << 20);
  state.counters["keptClipsMB"] = static_cast<double>(rt::AudioClip::keptBytes()) / (1 << 20);
  state.counters["change_ms"] = change.wall / n;
  state.counters["change_cpu_ms"] = change.cpu / n;
  state.counters["worstFrame_ms"] = worst.wall;
  state.counters["worstFrame_cpu_ms"] = worst.cpu;
  // The same changes without drawing: the share of building the screen.
  g.render().SetDrawing(false);
  for (int i = 0; i < state.iterations(); ++i) next(true, changeBare);
  g.render().SetDrawing(true);
  state.counters["changeWithoutDrawing_cpu_ms"] = changeBare.cpu / n;
  state.counters["peakRssMB"] = PeakRssMb();
}
BENCHMARK(BM_LevelChange)->Unit(benchmark::kMillisecond)->Iterations(24);

// Quits the window loop after a settling time and a measured idle time.
class IdleProbe : public rt::ComponentOf<IdleProbe> {
 public:
  rt::RenderSystem* render = nullptr;
  float settle = 3, measure = 2;
  int frames = 0;
  double cpu = 0, wall = 0;
  void OnStart() override { StartRoutine(Probe()); }

 private:
  rt::Routine Probe() {
    co_await rt::WaitRealSeconds{settle};
    const int f0 = render->framesDrawn();
    const double c0 = CpuSeconds();
    const auto t0 = Clock::now();
    co_await rt::WaitRealSeconds{measure};
    frames = render->framesDrawn() - f0;
    cpu = CpuSeconds() - c0;
    wall = std::chrono::duration<double>(Clock::now() - t0).count();
    runtime().Quit();
  }
};

// Each screen at rest in a window, animations included: state.range(0)
// the screen (0 the main menu, 1 the heaviest level's board with its
// countdown ticking, 2 the level map of 100 levels, 3 the skins panel, 4 the
// splash screen, 5 the first start: consent, then the daily reward panel
// over the menu), state.range(1) 1 for the software renderer, 0 the default.
// In a real window where there is a display (run under
// xvfb-run -s "-screen 0 1200x2000x24"), else on SDL's dummy driver. Fails
// over kIdleCoreShare of one core.
constexpr double kIdleCoreShare = 0.05;

void BM_IdleWindow(benchmark::State& state) {
  const bool display = std::getenv("DISPLAY") != nullptr;
  if (!display) setenv("SDL_VIDEODRIVER", "dummy", 1);
  static const char* const kNames[] = {"menu", "board", "map", "skins", "splash", "first start"};
  const int screen = static_cast<int>(state.range(0));
  state.SetLabel(std::string(kNames[screen]) + (state.range(1) ? ", software" : ", default") +
                 (display ? ", window" : ", dummy driver"));
  for (auto _ : state) {
    std::vector<std::string> args{"--size", "1080x1920"};
    if (state.range(1)) args.push_back("--software");
    const char* first = screen == 1 ? "GamePlay" : screen == 4 ? "Splash" : "MainMenu";
    Game g(args, first, false, screen != 5);
    if (!g.app) {
      state.SkipWithError("no window");
      return;
    }
    if (screen == 2 || screen == 3) {
      rt::Object* o = g.runtime->CreateObject("MenuOpener");
      o->AddComponent<MenuOpener>([&](MenuOpener& m) { m.panel = screen == 2 ? 2 : 1; });
    }
    rt::Object* o = g.runtime->CreateObject("IdleProbe");
    o->KeepAcrossScreens();
    IdleProbe* probe = o->AddComponent<IdleProbe>([&](IdleProbe& p) {
      p.render = &g.render();
      if (screen == 4) p.settle = 1;  // its bar fills for 6 seconds
    });
    g.app->Run();
    state.counters["framesDrawnPerIdleSecond"] = probe->frames / probe->wall;
    state.counters["coreShare"] = probe->cpu / probe->wall;
    sf_bench::CheckAtMost(state, std::string(kNames[screen]) + ": share of a core at rest", probe->cpu / probe->wall,
                          kIdleCoreShare);
  }
}
BENCHMARK(BM_IdleWindow)
    ->ArgsProduct({{0, 1, 2, 3, 4, 5}, {1, 0}})
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

// Frames a software window at 1080 x 1920 draws while every plate of the
// heaviest level falls (all their hinges let go at once); fails under
// kMovingFps frames a second.
constexpr double kMovingFps = 55;

class FallProbe : public rt::ComponentOf<FallProbe> {
 public:
  rt::RenderSystem* render = nullptr;
  int frames = 0;
  double wall = 0;
  void OnStart() override { StartRoutine(Probe()); }

 private:
  rt::Routine Probe() {
    co_await rt::WaitRealSeconds{2};  // screws shown, plates pinned
    for (rt::HingeJoint* j : runtime().FindComponents<rt::HingeJoint>()) j->SetEnabled(false);
    const int f0 = render->framesDrawn();
    const auto t0 = Clock::now();
    co_await rt::WaitRealSeconds{1};
    frames = render->framesDrawn() - f0;
    wall = std::chrono::duration<double>(Clock::now() - t0).count();
    runtime().Quit();
  }
};

void BM_MovingPlatesWindow(benchmark::State& state) {
  const bool display = std::getenv("DISPLAY") != nullptr;
  if (!display) setenv("SDL_VIDEODRIVER", "dummy", 1);
  state.SetLabel(display ? "software window" : "software, dummy driver");
  for (auto _ : state) {
    Game g({"--size", "1080x1920", "--software"}, "GamePlay");
    if (!g.app) {
      state.SkipWithError("no window");
      return;
    }
    rt::Object* o = g.runtime->CreateObject("FallProbe");
    o->KeepAcrossScreens();
    FallProbe* probe = o->AddComponent<FallProbe>([&](FallProbe& p) { p.render = &g.render(); });
    g.app->Run();
    const double fps = probe->wall > 0 ? probe->frames / probe->wall : 0;
    state.counters["framesPerSecond"] = fps;
    sf_bench::CheckAtLeast(state, "frames a second while the plates fall:", fps, kMovingFps);
  }
}
BENCHMARK(BM_MovingPlatesWindow)->Unit(benchmark::kSecond)->Iterations(1);

// The first answer to opening each panel of the main menu from a fresh
// start (headless, drawn at 1080 x 1920): this thread's processor time of
// the frame that opens it and draws it. state.range(0): 0 the skins panel,
// 1 its board page, 2 its screw page, 3 the level map of each family.
// Fails over kFirstAnswerMs.
constexpr double kFirstAnswerMs = 100;

void BM_FirstPanelAnswer(benchmark::State& state) {
  static const char* const kNames[] = {"skins", "skins: boards", "skins: screws", "level maps"};
  const int which = static_cast<int>(state.range(0));
  state.SetLabel(kNames[which]);
  for (auto _ : state) {
    Game g({"--headless", "--size", "1080x1920"}, "MainMenu");
    if (!g.app) {
      state.SkipWithError("no renderer");
      return;
    }
    rt::HeadlessDriver driver(*g.runtime);
    driver.RunFor(1);  // the menu built and drawn
    MainMenu* menu = g.runtime->FindComponent<MainMenu>();
    if (!menu) {
      state.SkipWithError("no main menu");
      return;
    }
    double worst = 0;
    auto answer = [&](auto open) {
      const double c0 = ThreadCpuSeconds();
      open();
      driver.Frame();
      worst = std::max(worst, (ThreadCpuSeconds() - c0) * 1000);
      driver.RunFor(0.5);
    };
    if (which == 3) {
      answer([&] { menu->SelectMode(0); });
      answer([&] { menu->OnPanel(0); });
      answer([&] { menu->SelectMode(1); });
    } else {
      if (which > 0) menu->OnPanel(1), driver.RunFor(0.5);
      answer([&] {
        if (which == 0) {
          menu->OnPanel(1);
        } else if (CurrentMenu* pages = g.runtime->FindComponent<CurrentMenu>()) {
          pages->OnPenal(which + 1);
        }
      });
    }
    state.counters["firstAnswer_cpu_ms"] = worst;
    sf_bench::CheckAtMost(state, std::string(kNames[which]) + ": first answer (ms)", worst, kFirstAnswerMs);
  }
}
BENCHMARK(BM_FirstPanelAnswer)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

SF_BENCH_MAIN();
