/*
 * Turns the command line into an AppOptions, and holds the strict number parsers used for it.
 * Parsing goes left to right and stops at the first problem, leaving a message in `error`; what
 * was read before it stays set, so a caller must look at `error` first. Unknown "--" flags are not
 * errors: they are collected in `extra`, which ExtraOption and HasExtraFlag read as flag and value
 * pairs.
 */
#include "platform/core/app_options.h"

#include <charconv>
#include <climits>
#include <cstdlib>
#include <string_view>

namespace rt {

bool ParseWholeNumber(std::string_view text, long long min, long long max, long long& out) {
  long long v = 0;
  const char* end = text.data() + text.size();
  // from_chars stops at the first character that doesn't fit, so "1abc" parses as 1 with `at`
  // short of the end and is refused below.
  const auto [at, ec] = std::from_chars(text.data(), end, v);
  if (text.empty() || ec != std::errc() || at != end || v < min || v > max) return false;
  out = v;
  return true;
}

bool ParseWholeNumber(std::string_view text, uint64_t max, uint64_t& out) {
  uint64_t v = 0;
  const char* end = text.data() + text.size();
  // For an unsigned type from_chars takes no minus sign, so "-1" is refused and does not wrap
  // around.
  const auto [at, ec] = std::from_chars(text.data(), end, v);
  if (text.empty() || ec != std::errc() || at != end || v > max) return false;
  out = v;
  return true;
}

bool ParseSize(std::string_view text, int max, int& width, int& height) {
  // Splits at the first 'x': "10x20x30" leaves "20x30" as the height, which is refused.
  const size_t x = text.find('x');
  long long w = 0, h = 0;
  if (x == std::string_view::npos || !ParseWholeNumber(text.substr(0, x), 1, max, w) ||
      !ParseWholeNumber(text.substr(x + 1), 1, max, h))
    return false;
  // Written only after both halves passed, so a failure leaves both outputs untouched; the casts
  // fit because `max` is an int.
  width = static_cast<int>(w);
  height = static_cast<int>(h);
  return true;
}

AppOptions ParseAppOptions(int argc, char** argv) {
  AppOptions o;
  o.dataDir = DefaultDataDir();
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Moves `i` on to the value, so the loop doesn't take it for an argument. When nothing follows
    // it sets the error and returns an empty string.
    auto value = [&](const char* flag) -> std::string {
      if (i + 1 >= argc) {
        o.error = std::string(flag) + " needs a value";
        return {};
      }
      return argv[++i];
    };
    long long n = 0;
    // Each flag once: which of two values was meant?
    for (int j = 1; j < i; ++j)
      if (a.rfind("--", 0) == 0 && a == argv[j]) o.error = a + " is given twice";
    if (!o.error.empty()) break;
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--frames") {
      std::string v = value("--frames");
      // Checked before parsing, or the missing-value message would be replaced by the one about
      // numbers.
      if (!o.error.empty()) break;
      // The lower bound 0 keeps -1, which means no limit, from being given by hand; the upper one
      // makes the cast exact.
      if (!ParseWholeNumber(v, 0, INT_MAX, n)) {
        o.error = "--frames needs a whole number of frames (0 to " + std::to_string(INT_MAX) + "), got '" + v + "'";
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
      if (!ParseWholeNumber(v, UINT64_MAX, o.seed)) {
        o.error = "--seed needs a whole number (0 to " + std::to_string(UINT64_MAX) + "), got '" + v + "'";
        break;
      }
    } else if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a.rfind("--", 0) == 0) {
      // Flags of later layers: "--flag value" or a lone "--flag".
      o.extra.push_back(a);
      // Two entries are pushed for each flag, with "" for a lone one: "--level 3 --fast" gives
      // "--level", "3", "--fast", "". A value may start with one dash, as in "-5", but not with
      // two.
      if (i + 1 < argc && std::string_view(argv[i + 1]).rfind("--", 0) != 0) o.extra.push_back(argv[++i]);
      else o.extra.push_back("");
    } else {
      o.error = "unknown argument '" + a + "'";
      break;
    }
    // Ends the loop when --data-dir or --settings had no value, as those branches don't check for
    // themselves.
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
  // A relative or empty XDG_DATA_HOME is passed over, and HOME is tried next.
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x == '/') return std::string(x) + "/screwfall";
  if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.local/share/screwfall";
  return "screwfall-data";
}

std::string ExtraOption(const AppOptions& options, const std::string& flag, const std::string& fallback) {
  // Steps by two so that only flags are compared, never values. A flag given alone returns "", not
  // the fallback.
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
