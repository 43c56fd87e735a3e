// The game binary's own flags (those the runtime's option reader passes on):
// one table for --help and for refusing flags nobody reads.
#pragma once

#include <string>
#include <vector>

namespace rt {
struct AppOptions;
}

struct CommandLine {
  struct Flag {
    const char* name;   // "--level"
    const char* value;  // what follows it ("strips:N"), empty for a lone flag
    const char* help;
  };
  static const std::vector<Flag>& Flags();
  // Every flag the binary reads, one line each.
  static std::string Usage();
  // The first fault among the passed-on flags (unknown, missing or unwanted
  // value) as one line; empty when there is none.
  static std::string Check(const rt::AppOptions& options);
};
