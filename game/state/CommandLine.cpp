/*
 * Holds the table of the game's own flags and the two readers of it: Usage prints it as help text,
 * and Check tests the passed-on flags against it. A new row is therefore listed and accepted at
 * once, and its value column alone decides whether a value is required or refused.
 */
#include "CommandLine.h"

#include <cstring>

#include "platform/core/app_options.h"

const std::vector<CommandLine::Flag>& CommandLine::Flags() {
  static const std::vector<Flag> flags = {
      {"--level", "FAMILY:N", "open level N of strips or shapes on the gameplay screen (strips:3)"},
      {"--autoplay", "", "play the solver's taps into the level, then on to the family's last level"},
      {"--one", "", "with --autoplay: stop after the first level"},
      {"--hint-after", "N", "with --autoplay: after N moves tap the hint button and play no further"},
      {"--screen", "NAME", "open that screen at once (MainMenu, GamePlay, Loading, Splash)"},
      {"--panel", "N", "open the main menu on panel N (0 home, 1 skins, 2 level map)"},
      {"--family", "NAME", "strips or shapes: the family of the level map (and of --screen GamePlay)"},
      {"--page", "N", "with --panel 1: open skin page N (1 background, 2 board, 3 screw)"},
      {"--spin", "", "with --panel 1: tap that page's spin button"},
      {"--demo", "", "the widget and drawing demo instead of the game"},
      {"--screenshot", "FILE", "write the last frame as a PNG (use with --frames N)"},
      {"--size", "WxH", "size of the headless target or of the first window, in pixels"},
      {"--software", "", "use the software renderer"},
      {"--record", "FILE", "write the run's input journal (seed, settings, every tap with its frame) to FILE"},
      {"--replay", "FILE", "play a journal back headless and compare its end (no other flag needed)"},
      {"--verbose", "", "also print the diagnostic log lines (they always go to the log file)"},
  };
  return flags;
}

std::string CommandLine::Usage() {
  std::string out = rt::AppUsage();
  out += "  --help            this list\n";
  for (const Flag& f : Flags()) {
    // The left column is 18 wide: "--level FAMILY:N" has 16 characters and gets two spaces. An
    // entry of 18 or more gets one space, so it never runs into its help text.
    std::string left = std::string(f.name) + (*f.value ? std::string(" ") + f.value : "");
    if (left.size() < 18) left.resize(18, ' ');
    else left += ' ';
    out += "  " + left + f.help + "\n";
  }
  return out;
}

std::string CommandLine::Check(const rt::AppOptions& options) {
  // The list holds names at even places and values at odd ones, with an empty string as the value
  // of a lone flag.
  for (size_t i = 0; i + 1 < options.extra.size(); i += 2) {
    const std::string& name = options.extra[i];
    const std::string& value = options.extra[i + 1];
    const Flag* flag = nullptr;
    for (const Flag& f : Flags())
      if (name == f.name) flag = &f;
    // This has to come before the value checks, which read through `flag`.
    if (!flag) return "unknown flag " + name + " (--help lists the flags)";
    // Only earlier names are compared, in steps of two, so a value spelled like a flag does not
    // count as a repeat.
    for (size_t j = 0; j < i; j += 2)
      if (options.extra[j] == name) return name + " is given twice";
    // "--page" without a value gives "--page needs a value (N)", while "--one" with 3 gives "--one
    // takes no value, got '3'".
    if (*flag->value && value.empty()) return name + " needs a value (" + flag->value + ")";
    if (!*flag->value && !value.empty()) return name + " takes no value, got '" + value + "'";
    // The parsed size is dropped; only the success of the parse matters here.
    int w = 0, h = 0;
    if (name == "--size" && !rt::ParseSize(value, 8192, w, h))
      return "--size needs WIDTHxHEIGHT in whole pixels (1 to 8192 each), got '" + value + "'";
  }
  return {};
}
