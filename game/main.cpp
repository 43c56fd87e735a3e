// The game binary: reads the command line and the settings, starts the
// runtime, opens the window (or the headless target) and runs the frame loop.
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "game/shell/demo_screen.h"
#include "platform/core/app_options.h"
#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/render/app.h"
#include "platform/ui/ui_system.h"

int main(int argc, char** argv) {
  rt::AppOptions options = rt::ParseAppOptions(argc, argv);
  if (options.help) {
    std::fputs((rt::AppUsage() + rt::App::Usage()).c_str(), stdout);
    return 0;
  }
  if (!options.error.empty()) {
    std::fprintf(stderr, "screwfall: %s\n%s%s", options.error.c_str(), rt::AppUsage().c_str(), rt::App::Usage().c_str());
    return 2;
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
  if (!options.settingsFile.empty() && !config.settings.Merge(options.settingsFile, &error)) {
    std::fprintf(stderr, "screwfall: --settings %s: %s\n", options.settingsFile.c_str(), error.c_str());
    return 2;
  }

  rt::Runtime runtime(std::move(config));
  if (!rt::Log::OpenFile(runtime.dataDir() + "/screwfall.log"))
    std::fprintf(stderr, "screwfall: cannot write the log file in %s\n", runtime.dataDir().c_str());

  rt::App app(runtime, options);
  if (!app.Open(&error)) {
    std::fprintf(stderr, "screwfall: %s\n", error.c_str());
    return 3;
  }
  rt::UiSystem::Install(runtime);

  RegisterDemoScreen(runtime);
  runtime.LoadScreen(0);
  const int code = app.Run();
  ReportDemo(runtime);
  return code;
}
