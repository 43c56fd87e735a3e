// Rasterises the game's SVG art for the browser build with the desktop's own
// rasteriser (librsvg), at the sizes the game draws it: the screens are played
// headless at phone sizes (consent, splash, menu, loading, a few levels of each
// family, one played to its win panel) and every SVG size the renderer asks
// for is noted. Each SVG is written at those sizes and at its own size as
// OUT/<file>@WxH.png, and OUT/svg-sizes.txt lists "<file> <w> <h> WxH...".
//
//   raster_art OUT_DIR WxH [WxH...]
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <vector>
#include <algorithm>
#include <string>

#include "game/ads/AdsManager.h"
#include "game/play/Autoplay.h"
#include "game/play/LevelBuilder.h"
#include "game/state/GameManager.h"
#include "game/screens/GamePlayScreen.h"
#include "game/screens/Screens.h"
#include "platform/core/headless_driver.h"
#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/physics/physics_world.h"
#include "platform/render/input_events.h"
#include "platform/render/render_backend.h"
#include "platform/render/render_system.h"
#include "platform/render/texture_cache.h"
#include "platform/render/vector_raster.h"
#include "platform/services/services.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_system.h"

namespace fs = std::filesystem;
using Sizes = std::map<std::string, std::set<std::pair<int, int>>>;

namespace {

// Notes "art/x.svg@WxH" keys of the textures cached now.
void Note(rt::RenderSystem& render, Sizes& sizes) {
  for (const rt::TextureRef& t : render.backend().textures().WithPrefix("")) {
    if (!t) continue;
    std::string key = t->key();
    // What follows a '#' is cut off first, so variants of one picture at one size count as a
    // single entry.
    key = key.substr(0, key.find('#'));
    // The last '@' splits path from size. "art/coin.svg@96x96" gives at = 12, ".svg" in the four
    // characters before it, then w = 96 and h = 96.
    const size_t at = key.rfind('@');
    int w = 0, h = 0;
    // The at < 4 test must come before the compare, because at - 4 would wrap round and compare
    // would throw. Keys of other textures, without ".svg@WxH", are skipped here.
    if (at == std::string::npos || at < 4 || key.compare(at - 4, 4, ".svg") != 0 ||
        std::sscanf(key.c_str() + at + 1, "%dx%d", &w, &h) != 2)
      continue;
    std::string file = key.substr(0, at);
    const std::string dir = rt::AssetDir() + "/";
    // Cut down to the path under the assets folder, the same form as `rel` in main, which looks
    // the sizes up by it. A path that is already relative stays as it is.
    if (file.compare(0, dir.size(), dir) == 0) file = file.substr(dir.size());
    sizes[file].insert({w, h});
  }
}

// Plays the screens once in a runtime of its own and adds what it sees to `sizes`, which main
// shares between all the phone sizes. Returns false only when no headless renderer can be made.
// The data folder is left for main to delete, since the runtime still exists until this function
// returns.
bool Record(int w, int h, Sizes& sizes) {
  const fs::path data = fs::temp_directory_path() / ("screwfall-raster-" + std::to_string(w) + "x" + std::to_string(h));
  // Emptied first, so files left by an interrupted run at the same size do not carry over into
  // this one.
  fs::remove_all(data);
  fs::create_directories(data);
  rt::RuntimeConfig config;
  config.settings.Load(rt::AssetPath("settings.json"));
  config.dataDir = data.string();
  config.seed = 1;
  rt::Runtime runtime(std::move(config));
  // The instance is static and outlives the runtime, and Record runs once for each size, so it is
  // cleared here and again at the end.
  GameManager::Instance = nullptr;
  AdsManager::ResetRunState();
  rt::DisplayOptions display;
  display.headless = true;
  display.width = w, display.height = h;
  std::string error;
  std::unique_ptr<rt::RenderSystem> made = rt::RenderSystem::Create(runtime.settings(), display, &error);
  if (!made) {
    std::fprintf(stderr, "raster_art: no headless renderer: %s\n", error.c_str());
    return false;
  }
  runtime.AddSystem(std::make_unique<rt::InputQueue>());
  // The runtime owns the renderer from here on. The reference is for `run`, which needs it on each
  // frame.
  rt::RenderSystem& render = *runtime.AddSystem(std::move(made));
  rt::UiSystem::Install(runtime);
  rt::AddPhysics(runtime);
  rt::AddServiceClients(runtime);
  LevelBuilder::Install(runtime);
  RegisterScreens(runtime);
  rt::HeadlessDriver driver(runtime);
  // Draws up to `frames` frames and stops early on a quit request. Sizes are noted after every
  // fifteenth frame and once more at the end, so run(30) notes after its 1st and 16th frames and
  // when it is done. Sampling during the run catches pictures whose size changes while they move.
  auto run = [&](int frames) {
    for (int i = 0; i < frames && !runtime.quitRequested(); ++i) {
      render.SetCaptureFrames(true);  // every frame drawn, as a window would
      driver.Frame();
      if (i % 15 == 0) Note(render, sizes);
    }
    Note(render, sizes);
  };
  // A screen without such an object or button is no error: nothing is clicked, and the 60 frames
  // are drawn all the same.
  auto press = [&](const char* name) {
    if (rt::Object* o = runtime.FindObject(name))
      if (auto* b = o->GetComponent<rt::Button>()) b->Click();
    run(60);
  };

  runtime.LoadScreen(0);
  run(240);
  for (const char* screen : {"Splash", "MainMenu", "Loading"}) {
    runtime.LoadScreen(screen);
    run(200);
  }
  for (LevelType family : {LevelType::Strips, LevelType::Shapes})
    for (int level = 0; level < 3; ++level) {
      // The manager has to exist before its mode and level are set, and both are set before the
      // GamePlay screen is loaded.
      SharedObjects::EnsureGameManager(runtime);
      GameManager::Instance->Mode = family;
      GameManager::Instance->LevelNo = level;
      runtime.LoadScreen("GamePlay");
      run(200);
      // Each press is followed by its own 60 frames, so the art shown after the first click and
      // after the second is noted.
      press("Settings");
      press("Settings");
    }
  // The first level played to its win panel.
  SharedObjects::EnsureGameManager(runtime);
  GameManager::Instance->Mode = LevelType::Strips;
  GameManager::Instance->LevelNo = 0;
  Autoplay* autoplay = runtime.CreateObject("Autoplay")->AddComponent<Autoplay>([](Autoplay& a) {
    // A quit request would end the loop in `run`, and the frames of the win panel are still to be
    // drawn.
    a.quitWhenDone = false;
  });
  runtime.LoadScreen("GamePlay");
  // At most 5400 frames, in 180 steps of 30. If autoplay has not finished by then, the recording
  // goes on with what it has and reports no error.
  for (int i = 0; i < 60 * 90 && !autoplay->finished(); i += 30) run(30);
  run(180);
  GameManager::Instance = nullptr;
  return true;
}

// Drops sizes that a kept one at most 15% larger covers (sizes seen while a
// tween scales a picture, near-equal phone sizes): each is cut from it.
std::vector<std::pair<int, int>> Prune(const std::set<std::pair<int, int>>& seen) {
  std::vector<std::pair<int, int>> all(seen.begin(), seen.end()), kept;
  // Largest area first: a size that covers another has at least its area, so it has already been
  // looked at when the smaller one comes up.
  std::sort(all.begin(), all.end(), [](auto a, auto b) { return a.first * a.second > b.first * b.second; });
  // With 100x50 kept, 90x45 is dropped, as 100 <= 104.5 and 50 <= 52.75, but 80x40 stays, as 100 >
  // 93. Sizes under 8 pixels either way are dropped too, though only once something is kept: the
  // largest size always stays, so a set with entries never gives an empty result.
  for (const auto& [w, h] : all) {
    bool covered = false;
    for (const auto& [kw, kh] : kept)
      covered = covered || (kw >= w && kh >= h && kw <= w * 1.15 + 1 && kh <= h * 1.15 + 1) || w < 8 || h < 8;
    if (!covered) kept.push_back({w, h});
  }
  return kept;
}

bool ParseSize(const char* s, int& w, int& h) { return std::sscanf(s, "%dx%d", &w, &h) == 2 && w > 0 && h > 0; }

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: raster_art OUT_DIR WxH [WxH...]\n");
    return 2;
  }
  rt::Log::SetConsole(false);
  const fs::path out = argv[1];
  Sizes sizes;
  for (int i = 2; i < argc; ++i) {
    int w = 0, h = 0;
    if (!ParseSize(argv[i], w, h)) {
      std::fprintf(stderr, "raster_art: %s is not WxH\n", argv[i]);
      return 2;
    }
    const bool recorded = Record(w, h, sizes);
    // Done after Record has returned and its runtime is gone, and before the failure check, so the
    // folder goes in both cases.
    fs::remove_all(fs::temp_directory_path() / ("screwfall-raster-" + std::to_string(w) + "x" + std::to_string(h)));
    if (!recorded) return 1;
  }

  std::ofstream list(out / "svg-sizes.txt");
  int files = 0, images = 0;
  const fs::path assets = rt::AssetDir();
  // Goes by the files in the assets folder, not by the sizes noted, so an SVG that no screen drew
  // is still written at its own size.
  for (const auto& entry : fs::recursive_directory_iterator(assets)) {
    if (!entry.is_regular_file() || entry.path().extension() != ".svg") continue;
    const std::string rel = fs::relative(entry.path(), assets).generic_string();
    rt::Vec2 own;
    std::string error;
    if (!rt::SvgSize(entry.path().string(), own, &error)) {
      std::fprintf(stderr, "raster_art: %s\n", error.c_str());
      return 1;
    }
    // An SVG never seen gets an empty set here, and the next line gives it at least one size.
    std::set<std::pair<int, int>>& seen = sizes[rel];
    // Adding 0.5 before the cast rounds to the nearest pixel: 63.5 becomes 64. The list keeps the
    // unrounded size.
    seen.insert({static_cast<int>(own.x + 0.5f), static_cast<int>(own.y + 0.5f)});
    const std::vector<std::pair<int, int>> made = Prune(seen);
    list << rel << ' ' << own.x << ' ' << own.y;
    fs::create_directories((out / rel).parent_path());
    for (const auto& [w, h] : made) {
      const rt::Bitmap img = rt::RasterizeSvg(entry.path().string(), w, h, &error);
      const std::string png = (out / rel).string() + "@" + std::to_string(w) + "x" + std::to_string(h) + ".png";
      if (img.empty() || !img.SavePng(png, &error)) {
        std::fprintf(stderr, "raster_art: %s at %dx%d: %s\n", rel.c_str(), w, h, error.c_str());
        return 1;
      }
      // Added only once the PNG is saved, so the list names no image that failed to be written.
      list << ' ' << w << 'x' << h;
      ++images;
    }
    list << '\n';
    ++files;
  }
  std::printf("raster_art: %d SVG files as %d PNG images\n", files, images);
  return 0;
}
