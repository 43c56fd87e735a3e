// Command-line options of the game binary.
#pragma once

#include <string>
#include <vector>

namespace rt {

struct AppOptions {
  bool headless = false;     // dummy video and audio drivers
  int frames = -1;           // run this many frames, then exit (-1: until quit)
  std::string dataDir;       // saves and logs
  std::string settingsFile;  // merged over the shipped settings
  uint64_t seed = 0;         // 0: taken from the clock at start
  std::vector<std::string> extra;  // --flag value pairs for later layers (flag names kept with their dashes)
  bool help = false;
  std::string error;         // set when the command line can't be used
};

AppOptions ParseAppOptions(int argc, char** argv);
std::string AppUsage();
// $XDG_DATA_HOME/screwfall, else ~/.local/share/screwfall, else ./screwfall-data.
std::string DefaultDataDir();
// Value of an extra flag ("--level"), or `fallback`.
std::string ExtraOption(const AppOptions& options, const std::string& flag, const std::string& fallback = "");
bool HasExtraFlag(const AppOptions& options, const std::string& flag);

}  // namespace rt
