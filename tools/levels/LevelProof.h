// The real game's proof of a level: the gameplay screen, its physics and tap
// path, run headless in this process, with the autoplay playing the solver's
// moves into the level given (not a file). Shared by the level command and the
// generation benchmark.
#pragma once

#include <algorithm>
#include <cstdio>
#include <string>

#include "game/play/Autoplay.h"
#include "game/play/LevelBuilder.h"
#include "game/play/LevelController.h"
#include "game/play/LevelData.h"
#include "game/screens/GamePlayScreen.h"
#include "game/screens/Screens.h"
#include "game/state/GameManager.h"
#include "platform/core/headless_driver.h"
#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/device/device.h"
#include "platform/physics/physics_world.h"
#include "platform/render/camera2d.h"
#include "platform/ui/ui_system.h"

// The real game plays the solver's moves into the level, headless, in this process.
inline bool PlaysThrough(const LevelData& data, LevelType family, int number, const std::string& settingsFile) {
  rt::Log::SetConsole(false);
  rt::RuntimeConfig config;
  std::string error;
  if (!config.settings.Load(settingsFile, &error)) {
    std::fprintf(stderr, "screwfall_levels: %s\n", error.c_str());
    return false;
  }
  bool won = false;
  {
    rt::Runtime runtime(std::move(config));
    rt::Device::Of(runtime).SetScreenSize({1080, 1920});
    rt::UiSystem& ui = rt::UiSystem::Install(runtime);
    rt::Camera2D camera;
    camera.height = 19.2f;
    camera.minWidth = 10.8f;
    camera.SetOutput({1080, 1920});
    ui.SetPixelToWorld([camera](rt::Vec2 p) { return camera.PixelToWorld(p); });
    rt::AddPhysics(runtime);
    LevelBuilder::Install(runtime);
    // The level under test, in place of any file of that name.
    const std::string path = LevelController::LevelPath(family == LevelType::Shapes, number - 1);
    LevelBuilder::Build(runtime, data, runtime.templates().Create(path, "Level" + std::to_string(number)));
    runtime.RegisterScreen("GamePlay", 4, GamePlayScreen::Build);
    SharedObjects::EnsureGameManager(runtime);
    GameManager::Instance->Mode = family;
    GameManager::Instance->LevelNo = number - 1;
    GameManager::Instance->Strips_Level = GameManager::Instance->Shapes_level = std::max(number, 1);
    Autoplay* autoplay = runtime.CreateObject("Autoplay")->AddComponent<Autoplay>([&](Autoplay& a) {
      a.quitWhenDone = false;
    });
    runtime.LoadScreen("GamePlay");
    rt::HeadlessDriver driver(runtime);
    if (driver.RunUntil([&] { return autoplay->finished(); }, 400)) {
      won = !autoplay->failed();
      if (won) {
        LevelController* lc = runtime.FindComponent<LevelController>();
        int moves = -1;
        if (lc) lc->OnLevel([&](auto& l) { return (moves = l.Moves), true; });
        won = moves == data.par;
      }
    }
    GameManager::Instance = nullptr;
  }
  return won;
}

