// libFuzzer target: every level the reader accepts is built into the real
// gameplay screen (board, holes, screws, plates, tools, the controller and
// its panels, physics) and played headless for a few frames, with a tap on
// every hole: nothing may crash, hang or hit undefined behaviour.
#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "game/ads/AdsManager.h"
#include "game/play/LevelBuilder.h"
#include "game/play/LevelController.h"
#include "game/play/LevelData.h"
#include "game/play/Screw.h"
#include "game/play/ScrewCheck.h"
#include "game/state/GameManager.h"
#include "game/screens/GamePlayScreen.h"
#include "game/ui/SaveNotice.h"
#include "platform/core/headless_driver.h"
#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/core/settings.h"
#include "platform/core/template_library.h"
#include "platform/physics/physics_world.h"

namespace {

const rt::Settings& Shipped() {
  static const rt::Settings s = [] {
    rt::Settings loaded;
    loaded.Load(rt::AssetPath("settings.json"));
    return loaded;
  }();
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = (rt::Log::SetConsole(false), true);
  (void)quiet;
  LevelData level;
  std::string error;
  if (!LevelData::Parse(std::string(reinterpret_cast<const char*>(data), size), level, error)) return 0;
  GameManager::Instance = nullptr;
  AdsManager::ResetRunState();
  {
    rt::RuntimeConfig config;
    config.settings = Shipped();
    config.seed = 1;
    rt::Runtime runtime(std::move(config));
    rt::HeadlessDriver driver(runtime);
    rt::AddPhysics(runtime);
    LevelBuilder::Install(runtime);
    rt::Object& root = runtime.templates().Create(LevelController::LevelPath(false, 0), "Fuzzed");
    LevelBuilder::Build(runtime, level, root);
    GamePlayScreen::Build(runtime);
    driver.Frames(40);  // holes set up at 0.1 s, plates free at 0.5 s
    // A tap on every hole: picks, moves and falls follow their rules.
    auto tapAll = [&](auto* none) {
      using T = std::remove_pointer_t<decltype(none)>;
      std::vector<rt::Ref<T>> holes;
      for (T* h : runtime.FindComponents<T>()) holes.emplace_back(h);
      for (const rt::Ref<T>& h : holes)
        if (T* hole = h.get()) {
          hole->Tap();
          driver.Frame();
        }
    };
    tapAll(static_cast<Screw*>(nullptr));
    tapAll(static_cast<ScrewCheck*>(nullptr));
    driver.Frames(20);
  }
  GameManager::Instance = nullptr;
  SaveNotice::Instance = nullptr;
  return 0;
}
