// The game binary: reads the command line and the settings, starts the
// runtime, opens the window (or the headless target) and runs the frame loop.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "game/ads/AdsManager.h"
#include "game/ads/ConsentScreen.h"
#include "game/play/Autoplay.h"
#include "game/play/LevelBuilder.h"
#include "game/state/GameManager.h"
#include "game/state/CommandLine.h"
#include "game/screens/GamePlayScreen.h"
#include "game/screens/MenuOpener.h"
#include "game/ui/NotchPreview.h"
#include "game/screens/Screens.h"
#include "game/screens/demo_screen.h"
#include "platform/physics/physics_world.h"
#include "platform/render/render_system.h"
#include "platform/services/services.h"
#include "platform/core/app_options.h"
#include "platform/core/data.h"
#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/device/calendar.h"
#include "platform/render/app.h"
#include "platform/ui/input_journal.h"
#include "platform/ui/ui_system.h"
#include "platform/core/data.h"

#include <unistd.h>

int main(int argc, char** argv) {
  rt::AppOptions options = rt::ParseAppOptions(argc, argv);
  if (options.help) {
    std::fputs(CommandLine::Usage().c_str(), stdout);
    return 0;
  }
  if (options.error.empty()) options.error = CommandLine::Check(options);
  if (!options.error.empty()) {
    std::fprintf(stderr, "screwfall: %s\n", options.error.c_str());
    return 2;
  }
  // --replay FILE plays a journal back headless: the run is made again from
  // what the journal recorded (flags, seed, settings, saved keys, screen size).
  const std::string replayFile = rt::ExtraOption(options, "--replay");
  const std::string recordFile = rt::ExtraOption(options, "--record");
  rt::InputJournal::Recording replayed;
  std::string replayDir;
  if (rt::HasExtraFlag(options, "--replay")) {
    for (size_t i = 0; i + 1 < options.extra.size(); i += 2)
      if (options.extra[i] != "--replay" && options.extra[i] != "--record" && options.extra[i] != "--screenshot" &&
          options.extra[i] != "--verbose") {
        std::fprintf(stderr, "screwfall: --replay takes its flags from the journal; %s can't go with it\n",
                     options.extra[i].c_str());
        return 2;
      }
    std::string text, why;
    if (!rt::ReadTextFile(replayFile, text, &why)) {
      std::fprintf(stderr, "screwfall: --replay %s: cannot read the file: it %s\n", replayFile.c_str(), why.c_str());
      return 2;
    }
    if (!replayed.Parse(text, &why)) {
      std::fprintf(stderr, "screwfall: --replay %s: %s\n", replayFile.c_str(), why.c_str());
      return 2;
    }
    const rt::InputJournal::Header& h = replayed.header;
    std::vector<std::string> extra;
    for (size_t i = 0; i + 1 < h.flags.size(); i += 2)
      if (h.flags[i] != "--screenshot" && h.flags[i] != "--size" && h.flags[i] != "--replay" &&
          h.flags[i] != "--record" && h.flags[i] != "--verbose")
        extra.insert(extra.end(), {h.flags[i], h.flags[i + 1]});
    for (size_t i = 0; i + 1 < options.extra.size(); i += 2)
      if (options.extra[i] != "--replay") extra.insert(extra.end(), {options.extra[i], options.extra[i + 1]});
    if (h.width > 0) extra.insert(extra.end(), {"--size", std::to_string(h.width) + "x" + std::to_string(h.height)});
    options.extra = extra;
    options.error = CommandLine::Check(options);
    if (!options.error.empty()) {
      std::fprintf(stderr, "screwfall: --replay %s: %s\n", replayFile.c_str(), options.error.c_str());
      return 2;
    }
    options.headless = true;
    options.seed = h.seed;
    options.settingsFile.clear();
    options.frames = static_cast<int>(replayed.end.present ? replayed.end.frames : replayed.lastEventFrame() + 600);
    // A folder of its own, so the replay never touches the player's saves.
    replayDir = (std::filesystem::temp_directory_path() / ("screwfall-replay-" + std::to_string(getpid()))).string();
    std::error_code ignored;
    std::filesystem::remove_all(replayDir, ignored);
    options.dataDir = replayDir;
  }
  // Standard output carries what was asked for (results, errors); the diagnostic
  // lines go to the log file, and to the console too with --verbose.
  rt::Log::SetConsole(rt::HasExtraFlag(options, "--verbose"));
  // Without a screen to open a window on, stop before anything is written.
  if (std::string why; !options.headless && !rt::App::DisplayAvailable(&why)) {
    std::fprintf(stderr, "screwfall: %s\n", why.c_str());
    return 3;
  }
  // Headless runs make no sound either.
  if (options.headless) setenv("SDL_AUDIODRIVER", "dummy", 1);

  rt::RuntimeConfig config;
  config.dataDir = options.dataDir;
  config.seed = options.seed ? options.seed
                             : static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
  std::string error;
  if (!config.settings.Load(rt::AssetPath("settings.json"), &error))
    std::fprintf(stderr, "screwfall: shipped settings unreadable (%s); using built-in values\n", error.c_str());
  const rt::Settings shipped = config.settings;
  if (!options.settingsFile.empty() && !config.settings.Merge(options.settingsFile, &error)) {
    std::fprintf(stderr, "screwfall: --settings %s: %s\n", options.settingsFile.c_str(), error.c_str());
    return 2;
  }
  // A replay runs on the settings that were in force when it was recorded.
  if (!replayDir.empty()) {
    config.settings = rt::Settings();
    if (!config.settings.MergeText(replayed.header.settings, &error)) {
      std::fprintf(stderr, "screwfall: --replay %s: settings: %s\n", replayFile.c_str(), error.c_str());
      return 2;
    }
  }

  // The log file opens before the runtime opens the save, so that what
  // becomes of the save is in it.
  std::error_code dirError;
  std::filesystem::create_directories(config.dataDir, dirError);
  if (!rt::Log::OpenFile(config.dataDir + "/screwfall.log"))
    std::fprintf(stderr, "screwfall: cannot write the log file in %s\n", config.dataDir.c_str());
  // Every setting within what the game can take: a value out of its range or
  // of another type goes back to the shipped one, with a log line each.
  std::string ranges;
  if (rt::ReadTextFile(rt::AssetPath("settings_ranges.json"), ranges)) config.settings.KeepInRange(shipped, ranges);
  if (!replayDir.empty())
    for (const auto& [name, content] : replayed.header.files) {
      std::ofstream(replayDir + "/" + name, std::ios::binary) << content;
    }
  rt::Runtime runtime(std::move(config));
  if (!replayDir.empty()) rt::InputJournal::SeedStore(runtime.store(), replayed.header.keys);

  // An autoplay run ends by itself when its levels are played.
  if (rt::HasExtraFlag(options, "--autoplay") && options.frames < 0) options.frames = 60 * 60 * 60;
  rt::App app(runtime, options);
  if (!app.Open(&error)) {
    std::fprintf(stderr, "screwfall: %s\n", error.c_str());
    return 3;
  }
  rt::UiSystem::Install(runtime);
  // Every run keeps its journal; a fatal error writes it next to the log, --record FILE at the end.
  rt::InputJournal& journal = rt::InputJournal::Install(runtime);
  {
    std::vector<std::string> flags;
    for (size_t i = 0; i + 1 < options.extra.size(); i += 2)
      if (options.extra[i] != "--record" && options.extra[i] != "--replay")
        flags.insert(flags.end(), {options.extra[i], options.extra[i + 1]});
    journal.Begin(rt::InputJournal::Describe(runtime, flags));
  }
  if (!options.dataDir.empty()) journal.WriteOnFatalError(options.dataDir + "/screwfall-crash.jsonl");
  // A window follows the system's clock; headless runs keep to their fixed steps.
  rt::Calendar::Of(runtime).FollowSystemClock(!options.headless);
  const bool replaying = !replayDir.empty();
  if (replaying) {
    journal.StartReplay(replayed);
    app.SetHeadlessStep([&journal](uint64_t frame) { return journal.StepFor(frame); });
  }
  // Runs the frames; then the journal is kept (--record) or compared with the replayed one.
  auto run = [&]() -> int {
    int code = app.Run();
    journal.Finish();
    if (!recordFile.empty() && !journal.Save(recordFile, &error)) {
      std::fprintf(stderr, "screwfall: --record: %s\n", error.c_str());
      code = 1;
    }
    if (replaying) {
      const std::vector<std::string> differences = journal.Differences();
      std::printf("replay: %llu frames, %zu inputs, screen %s, coins %d: %s\n",
                  static_cast<unsigned long long>(runtime.clock().frameCount), replayed.events.size(),
                  runtime.screenName().c_str(), runtime.store().GetInt("CoinCounter"),
                  !replayed.end.compare ? "nothing recorded to compare"
                  : differences.empty() ? "as recorded"
                                        : "differs from the recording");
      for (const std::string& d : differences) std::printf("  %s\n", d.c_str());
      if (!differences.empty()) code = 1;
      std::error_code ignored;
      std::filesystem::remove_all(replayDir, ignored);
    }
    return code;
  };

  if (rt::HasExtraFlag(options, "--demo")) {
    RegisterDemoScreen(runtime);
    runtime.LoadScreen(0);
    const int code = app.Run();
    ReportDemo(runtime);
    return code;
  }

  rt::PhysicsWorld& physics = rt::AddPhysics(runtime);
  if (rt::RenderSystem* render = app.render())
    render->SetDebugLines([&physics] {
      std::vector<rt::DebugLine> lines;
      for (const rt::PhysicsDebugLine& l : physics.DebugLines()) lines.push_back({l.a, l.b, l.color});
      return lines;
    });
  rt::AddServiceClients(runtime);
  LevelBuilder::Install(runtime);
  RegisterScreens(runtime);
  NotchPreview::CreateIfAsked(runtime);

  // --screen NAME opens that screen at once, --panel N the main menu's panel N
  // and --family strips|shapes picks the family of the level map (and of play).
  const std::string screen = rt::ExtraOption(options, "--screen");
  const std::string family = rt::ExtraOption(options, "--family");
  const std::string panel = rt::ExtraOption(options, "--panel");
  if (rt::HasExtraFlag(options, "--family") && family != "strips" && family != "shapes") {
    std::fprintf(stderr, "screwfall: --family wants strips or shapes\n");
    return 2;
  }
  const bool hasPanel = rt::HasExtraFlag(options, "--panel");
  if (hasPanel && ((panel != "0" && panel != "1" && panel != "2") || (!screen.empty() && screen != "MainMenu"))) {
    std::fprintf(stderr, "screwfall: --panel wants 0, 1 or 2 (the main menu's home, skins or level map)\n");
    return 2;
  }
  // --page N (with --panel 1) shows skin page N: 1 background, 2 board, 3 screw.
  const std::string page = rt::ExtraOption(options, "--page", "1");
  if (rt::HasExtraFlag(options, "--page") && (panel != "1" || (page != "1" && page != "2" && page != "3"))) {
    std::fprintf(stderr, "screwfall: --page wants 1, 2 or 3 with --panel 1 (the skins pages)\n");
    return 2;
  }
  const bool opens = !screen.empty() || hasPanel;

  // Without --level, --screen (or --autoplay) the app starts on its first screen
  // and walks the whole road: consent, splash, main menu, loading, play.
  const bool direct = !rt::ExtraOption(options, "--level").empty() || rt::HasExtraFlag(options, "--autoplay") || opens;
  if (!direct) {
    runtime.LoadScreen(0);
    return run();
  }

  // --level strips:3 or shapes:N opens that level at once (the first Strips level by default).
  // Opening a level directly skips the first screen, which would make the ads manager.
  if (!AdsManager::Instance) {
    rt::Object* ads = runtime.CreateObject("AdsManager", nullptr, false);
    ConfigureAdsManager(*ads->AddComponent<AdsManager>(), runtime.settings());
    ads->SetActive(true);
  }
  SharedObjects::EnsureGameManager(runtime);
  GameManager& gm = *GameManager::Instance;
  if (!family.empty()) gm.Mode = family == "shapes" ? LevelType::Shapes : LevelType::Strips;
  if (opens && rt::ExtraOption(options, "--level").empty() && !rt::HasExtraFlag(options, "--autoplay")) {
    if (hasPanel) {
      rt::Object* o = runtime.CreateObject("MenuOpener");
      o->AddComponent<MenuOpener>([&](MenuOpener& m) {
        m.panel = std::atoi(panel.c_str());
        m.page = std::atoi(page.c_str());
        m.spin = rt::HasExtraFlag(options, "--spin");
      });
    }
    if (!runtime.LoadScreen(screen.empty() ? "MainMenu" : screen)) {
      std::fprintf(stderr, "screwfall: --screen wants MainMenu, GamePlay, Loading or Splash, got '%s'\n", screen.c_str());
      return 2;
    }
    return run();
  }
  const std::string level = rt::ExtraOption(options, "--level", family.empty() ? "strips:1" : family + ":1");
  const size_t colon = level.find(':');
  const std::string levelFamily = level.substr(0, colon);
  long long number = 1;
  if (levelFamily != "strips" && levelFamily != "shapes" && levelFamily != "check") {
    std::fprintf(stderr, "screwfall: --level wants strips:N, shapes:N or check:N, got '%s'\n", level.c_str());
    return 2;
  }
  // The check set's levels stand outside both families (Prefebs/Levels/Check/LevelN).
  int checkLevels = 0;
  while (std::filesystem::exists(rt::AssetPath("Prefebs/Levels/Check/Level" + std::to_string(checkLevels + 1) + ".json")))
    ++checkLevels;
  const int count = levelFamily == "check" ? checkLevels : levelFamily == "shapes" ? gm.Shapes_level : gm.Strips_Level;
  if (colon != std::string::npos && !rt::ParseWholeNumber(std::string_view(level).substr(colon + 1), 1, count, number)) {
    std::fprintf(stderr, "screwfall: --level %s: %s has %d levels (1 to %d)\n", level.c_str(),
                 levelFamily == "check" ? "the check set" : levelFamily == "shapes" ? "Shapes" : "Strips", count, count);
    return 2;
  }
  gm.Mode = levelFamily == "shapes" ? LevelType::Shapes : LevelType::Strips;
  gm.LevelNo = static_cast<int>(number) - 1;
  if (levelFamily == "check") gm.LevelTemplate = "Prefebs/Levels/Check/Level" + std::to_string(number);

  Autoplay* autoplay = nullptr;
  // A replay's taps come from the journal, autoplay's among them.
  if (rt::HasExtraFlag(options, "--autoplay") && !replaying) {
    rt::Object* o = runtime.CreateObject("Autoplay");
    autoplay = o->AddComponent<Autoplay>([&](Autoplay& a) {
      // After a win it goes on through the next-level button to the family's last level.
      a.playOn = !rt::HasExtraFlag(options, "--one");
      a.quitWhenDone = true;
      const std::string hintAfter = rt::ExtraOption(options, "--hint-after");
      if (!hintAfter.empty()) a.hintAfter = std::atoi(hintAfter.c_str());
    });
  }
  runtime.LoadScreen("GamePlay");
  const int code = run();
  if (autoplay) {
    for (const std::string& line : autoplay->results()) std::printf("%s\n", line.c_str());
    return autoplay->failed() || !autoplay->finished() ? 1 : code;
  }
  return code;
}
