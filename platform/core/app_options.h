// Command-line options of the game binary.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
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

// A whole decimal number that is all of `text` (no sign but a leading '-', no
// spaces, nothing after it) and lies in [min, max]; false otherwise, `out`
// untouched. "1abc", "" and "4294967297" for an int are all refused.
bool ParseWholeNumber(std::string_view text, long long min, long long max, long long& out);
bool ParseWholeNumber(std::string_view text, uint64_t max, uint64_t& out);
// "WIDTHxHEIGHT", each whole and 1..max.
bool ParseSize(std::string_view text, int max, int& width, int& height);

}  // namespace rt
