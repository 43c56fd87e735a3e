// The game binary: reads the command line and the settings, starts the
// runtime and drives its frame loop.
#include <chrono>
#include <cstdio>
#include <thread>

#include "game/shell/demo_screen.h"
#include "platform/core/app_options.h"
#include "platform/core/log.h"
#include "platform/core/runtime.h"

int main(int argc, char** argv) {
  rt::AppOptions options = rt::ParseAppOptions(argc, argv);
  if (options.help) {
    std::fputs(rt::AppUsage().c_str(), stdout);
    return 0;
  }
  if (!options.error.empty()) {
    std::fprintf(stderr, "screwfall: %s\n%s", options.error.c_str(), rt::AppUsage().c_str());
    return 2;
  }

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

  RegisterDemoScreen(runtime);
  runtime.LoadScreen(0);

  // Until the window lands, the demo runs on a fixed step for its set time.
  const float step = 1.0f / 60.0f;
  const int frames = options.frames >= 0
                         ? options.frames
                         : static_cast<int>(runtime.settings().Float("demo.seconds", 3.0f) / step);
  auto next = std::chrono::steady_clock::now();
  for (int i = 0; i < frames && !runtime.quitRequested(); ++i) {
    runtime.Step(step);
    if (!options.headless) {
      next += std::chrono::microseconds(16667);
      std::this_thread::sleep_until(next);
    }
  }
  ReportDemo(runtime);
  return 0;
}
