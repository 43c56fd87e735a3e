// Settings read from the shipped file and from --settings: every number has a
// range, and a value out of it or of another type goes back to the shipped
// value with one log line naming the key.
#include <gtest/gtest.h>

#include "platform/core/data.h"
#include "platform/core/log.h"
#include "platform/core/settings.h"

namespace {

std::string Ranges() {
  std::string text;
  EXPECT_TRUE(rt::ReadTextFile(rt::AssetPath("settings_ranges.json"), text));
  return text;
}

TEST(SettingsRanges, EveryShippedNumberHasARangeAndLiesInIt) {
  rt::Settings shipped;
  ASSERT_TRUE(shipped.Load(rt::AssetPath("settings.json")));
  for (const std::string& key : shipped.Unranged(Ranges()))
    ADD_FAILURE() << "settings.json: \"" << key << "\" has no range in assets/settings_ranges.json";
  rt::Settings copy = shipped;
  rt::LogCapture log;
  EXPECT_TRUE(copy.KeepInRange(shipped, Ranges()).empty()) << "the shipped values lie in their ranges";
}

TEST(SettingsRanges, AValueOutOfRangeOrOfAnotherTypeFallsBackToTheShippedOneWithOneLine) {
  rt::Log::SetConsole(false);
  rt::Settings shipped;
  ASSERT_TRUE(shipped.Load(rt::AssetPath("settings.json")));
  struct Case {
    const char* merge;
    const char* key;  // the key put back
    const char* says;
  };
  const Case cases[] = {
      // time would run backwards, the game would stop, memory would grow
      {R"({"time": {"maxDelta": -0.5}})", "time.maxDelta", "-0.5 is out of range 0.001..1"},
      {R"({"physics": {"fixedStep": 0}})", "physics.fixedStep", "0 is out of range"},
      {R"({"physics": {"maxStepsPerFrame": 1000000}})", "physics.maxStepsPerFrame", "1000000 is out of range 1..20"},
      {R"({"render": {"headlessSize": [100000, 100000]}})", "render.headlessSize", "[100000,100000] is out of range"},
      {R"({"render": {"textureKeepMB": 1e12}})", "render.textureKeepMB", "is out of range 1..4096"},
      {R"({"ads": {"retry": {"factor": 0.5}}})", "ads.retry.factor", "0.5 is out of range 1..10"},
      {R"({"flow": {"loadingSeconds": -1}})", "flow.loadingSeconds", "-1 is out of range"},
      // another type than the shipped one
      {R"({"coins": {"start": "lots"}})", "coins.start", R"(is "lots", not a number)"},
      {R"({"physics": {"sleep": 1}})", "physics.sleep", "is 1, not true or false"},
      {R"({"flow": {"firstScene": 7}})", "flow.firstScene", "is 7, not text"},
      {R"({"physics": {"gravity": [0, -9.81, 3]}})", "physics.gravity", "not a list of 2 numbers"},
      {R"({"physics": {"gravity": 9.81}})", "physics.gravity", "is 9.81, not a list"},
      // settings that aren't numbers have their checks too
      {R"({"physics": {"layers": []}})", "physics.layers", "is [], not a list of names"},
      {R"({"physics": {"layers": ["Default", 3]}})", "physics.layers", "not a list of names"},
      {R"({"physics": {"layers": ["Default", ""]}})", "physics.layers", "not a list of names"},
      {R"({"render": {"font": "/no/such/font.ttf"}})", "render.font", "names no file"},
      {R"({"render": {"font": "/tmp"}})", "render.font", "names no file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.merge);
    rt::Settings s = shipped;
    ASSERT_TRUE(s.MergeText(c.merge));
    rt::LogCapture log;
    const std::vector<std::string> back = s.KeepInRange(shipped, Ranges());
    ASSERT_FALSE(back.empty());
    EXPECT_EQ(back.front(), c.key);
    EXPECT_EQ(log.Count("Settings: \"" + std::string(c.key) + "\""), 1u);
    EXPECT_TRUE(log.Contains(c.says)) << (log.lines().empty() ? "" : log.lines().front());
    EXPECT_TRUE(log.Contains("using the shipped"));
    EXPECT_EQ(s.Node(c.key).Dump(), shipped.Node(c.key).Dump());
  }
  // Good values of a --settings file stay as given.
  rt::Settings s = shipped;
  ASSERT_TRUE(s.MergeText(R"({"time": {"maxDelta": 0.05}, "coins": {"start": 900}, "extra": {"key": -1}})"));
  EXPECT_TRUE(s.KeepInRange(shipped, Ranges()).empty());
  EXPECT_EQ(s.Int("coins.start"), 900);
  EXPECT_FLOAT_EQ(s.Float("time.maxDelta"), 0.05f);
}

}  // namespace
