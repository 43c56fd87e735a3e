/*
 * Reads the command line in one pass from left to right and stops at the first error, which is
 * left in the result for the caller. Unknown flags starting with "--" are no error: they go into
 * extra as alternating flag and value, the layout that ExtraOption and HasExtraFlag step through
 * in twos.
 */
#include "platform/core/app_options.h"

#include <cstdlib>
#include <string_view>

namespace rt {

namespace {
// The whole string must be a number, so "12x" fails. Empty text is refused first, since strtoll
// would stop at its terminator and look successful.
bool ParseInt(const std::string& s, long long& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  out = std::strtoll(s.c_str(), &end, 10);
  return end && *end == '\0';
}
}  // namespace

AppOptions ParseAppOptions(int argc, char** argv) {
  AppOptions o;
  o.dataDir = DefaultDataDir();
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Moves i past the value it takes. When none is left it sets the error and returns an empty
    // string.
    auto value = [&](const char* flag) -> std::string {
      if (i + 1 >= argc) {
        o.error = std::string(flag) + " needs a value";
        return {};
      }
      return argv[++i];
    };
    long long n = 0;
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--frames") {
      std::string v = value("--frames");
      // Checked before parsing, so the missing-value message is not replaced by the one below.
      if (!o.error.empty()) break;
      if (!ParseInt(v, n) || n < 0) {
        o.error = "--frames needs a whole number of frames, got '" + v + "'";
        break;
      }
      o.frames = static_cast<int>(n);
    } else if (a == "--data-dir") {
      o.dataDir = value("--data-dir");
    } else if (a == "--settings") {
      o.settingsFile = value("--settings");
    } else if (a == "--seed") {
      std::string v = value("--seed");
      if (!o.error.empty()) break;
      if (!ParseInt(v, n)) {
        o.error = "--seed needs a number, got '" + v + "'";
        break;
      }
      // A negative seed wraps around: -1 becomes the largest 64-bit value.
      o.seed = static_cast<uint64_t>(n);
    } else if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a.rfind("--", 0) == 0) {
      // Flags of later layers: "--flag value" or a lone "--flag".
      o.extra.push_back(a);
      // "--a 3 --b" is stored as "--a", "3", "--b", "". The empty filler keeps the pairs aligned,
      // and "-5" still counts as a value.
      if (i + 1 < argc && std::string_view(argv[i + 1]).rfind("--", 0) != 0) o.extra.push_back(argv[++i]);
      else o.extra.push_back("");
    } else {
      o.error = "unknown argument '" + a + "'";
      break;
    }
    // Also catches a missing value for --data-dir and --settings, which have no check of their
    // own.
    if (!o.error.empty()) break;
  }
  return o;
}

std::string AppUsage() {
  return "usage: screwfall [--headless] [--frames N] [--data-dir DIR] [--settings FILE] [--seed N]\n"
         "  --headless        no window and no sound device (dummy drivers)\n"
         "  --frames N        run N frames, then exit\n"
         "  --data-dir DIR    where saves and logs go (default: " +
         DefaultDataDir() +
         ")\n"
         "  --settings FILE   JSON merged over the shipped settings\n"
         "  --seed N          seed of the random source\n";
}

std::string DefaultDataDir() {
  // A value that is not an absolute path is ignored and HOME is tried next; the last resort is
  // relative to the working directory.
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x == '/') return std::string(x) + "/screwfall";
  if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.local/share/screwfall";
  return "screwfall-data";
}

// The first match wins when a flag is repeated. A lone flag returns its stored empty string, not
// the fallback; HasExtraFlag tells that case from an absent flag.
std::string ExtraOption(const AppOptions& options, const std::string& flag, const std::string& fallback) {
  for (size_t i = 0; i + 1 < options.extra.size(); i += 2)
    if (options.extra[i] == flag) return options.extra[i + 1];
  return fallback;
}

bool HasExtraFlag(const AppOptions& options, const std::string& flag) {
  for (size_t i = 0; i + 1 < options.extra.size(); i += 2)
    if (options.extra[i] == flag) return true;
  return false;
}

}  // namespace rt
