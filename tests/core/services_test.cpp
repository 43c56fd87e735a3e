/*
 * Exercises the core helpers that need little or no scene: events, random numbers, settings, data
 * nodes and the log file. The event tests use the runtime fixture, since listeners can be
 * components whose objects get destroyed; the others build what they need on the spot. The log
 * test works through static functions of rt::Log, so it puts the file limit back when it ends.
 */
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "core_fixture.h"
#include "platform/core/data.h"
#include "platform/core/event.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/settings.h"

namespace {

// Joins its label and the received value, so one list of strings shows who was called, with what
// and in which order.
struct Listener : rt::ComponentOf<Listener> {
  std::vector<std::string>* heard = nullptr;
  std::string label;
  void Hear(int v) { heard->push_back(label + std::to_string(v)); }
};

TEST_F(CoreTest, EventsRunInOrderRemoveTheLastEqualEntryAndSkipDestroyedTargets) {
  std::vector<std::string> heard;
  auto make = [&](const char* label) {
    return runtime.CreateObject(label)->AddComponent<Listener>([&](Listener& l) {
      l.heard = &heard;
      l.label = label;
    });
  };
  Listener* a = make("a");
  Listener* b = make("b");
  rt::Event<int> e;
  e.Add(a, &Listener::Hear);
  e.Add(b, &Listener::Hear);
  e.Add(a, &Listener::Hear);
  e.Invoke(1);
  EXPECT_EQ(heard, (std::vector<std::string>{"a1", "b1", "a1"}));
  heard.clear();
  // Which equal entry goes matters for the order: a, b, a becomes a, b. Dropping the first one
  // instead would give b2 before a2 below.
  EXPECT_TRUE(e.Remove(a, &Listener::Hear));  // the last "a"
  // There is no target object here, so the text key is what identifies the entry, as the Remove
  // calls in the next test show.
  e.Add(nullptr, "tail", [&](int v) { heard.push_back("t" + std::to_string(v)); });
  e.Invoke(2);
  EXPECT_EQ(heard, (std::vector<std::string>{"a2", "b2", "t2"}));
  heard.clear();
  b->object().Destroy();
  // The destroy takes effect at the end of a frame, so one must pass before the event can skip b,
  // which never unsubscribed.
  driver.Frame();
  e.Invoke(3);
  EXPECT_EQ(heard, (std::vector<std::string>{"a3", "t3"}));
}

TEST_F(CoreTest, EventsCanChangeWhileTheyRun) {
  rt::Event<> e;
  std::vector<int> calls;
  e.Add(nullptr, "one", [&] {
    calls.push_back(1);
    e.Remove(nullptr, "two");                         // removed during the run: not called
    e.Add(nullptr, "three", [&] { calls.push_back(3); });  // added during the run: next time
  });
  e.Add(nullptr, "two", [&] { calls.push_back(2); });
  e.Invoke();
  EXPECT_EQ(calls, (std::vector<int>{1}));
  calls.clear();
  // Left in place, "one" would run again and add another "three". With "two" already removed,
  // "three" is the sole entry left.
  e.Remove(nullptr, "one");
  e.Invoke();
  EXPECT_EQ(calls, (std::vector<int>{3}));
}

TEST(Random, SeededSourcesRepeatAndStayInRange) {
  rt::Random a(42), b(42);
  std::set<int> seen;
  for (int i = 0; i < 2000; ++i) {
    const int x = a.Range(0, 5);
    ASSERT_EQ(x, b.Range(0, 5));
    ASSERT_GE(x, 0);
    ASSERT_LT(x, 5);
    seen.insert(x);
    const float f = a.Range(-1.0f, 1.0f);
    // The result is dropped, but the draw keeps b in step with a; otherwise the next integer
    // comparison would start from different states.
    b.Range(-1.0f, 1.0f);
    ASSERT_GE(f, -1.0f);
    ASSERT_LE(f, 1.0f);
  }
  // All of 0 to 4 turned up and 5 never did: the upper bound is excluded for integers, while the
  // float check allows it.
  EXPECT_EQ(seen.size(), 5u);
  EXPECT_EQ(a.Range(3, 3), 3);  // empty range
}

TEST(Settings, FileMergesOverDefaultsAndBadFilesAreRefused) {
  rt::Settings s;
  ASSERT_TRUE(s.MergeText(R"({"coins": {"start": 10000, "flight": 11}, "urls": ["a", "b"]})"));
  // Merging goes key by key inside nested objects: start is replaced, and flight keeps its 11.
  ASSERT_TRUE(s.MergeText(R"({"coins": {"start": 250}})"));
  EXPECT_EQ(s.Int("coins.start"), 250);
  EXPECT_EQ(s.Int("coins.flight"), 11);
  EXPECT_EQ(s.Int("coins.missing", -1), -1);
  EXPECT_EQ(s.StringList("urls"), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(s.Node("coins")["flight"].AsInt(), 11);
  std::string error;
  EXPECT_FALSE(s.MergeText("{ not json", &error));
  EXPECT_FALSE(error.empty());
  // Valid JSON, yet refused, because the top level is a list rather than an object.
  EXPECT_FALSE(s.MergeText("[1, 2]", &error));
  EXPECT_EQ(s.Int("coins.start"), 250);  // unchanged by the refused text
  s.Set("network.reachability", 0);
  // A stored 0 counts as a value, so the default of 2 is not used.
  EXPECT_EQ(s.Int("network.reachability", 2), 0);
  EXPECT_TRUE(s.Load(rt::AssetPath("settings.json"), &error)) << error;
}

TEST(Data, NodesReadWithDefaultsAndNameTheirPath) {
  auto doc = rt::DataDocument::Parse(R"({"plates": [{"layer": 3, "holes": [[0, 1]]}], "name": "L1"})");
  ASSERT_TRUE(doc.ok());
  rt::DataNode p = doc.root()["plates"].At(0);
  EXPECT_EQ(p["layer"].AsInt(), 3);
  EXPECT_EQ(p["missing"].AsInt(-1), -1);
  EXPECT_EQ(p["holes"].At(0).At(1).AsFloat(), 1.0f);
  // The list has one entry, yet reading past its end gives a node that still knows its path, which
  // lets a message name the exact spot.
  EXPECT_EQ(p["holes"].At(5).path(), "plates[0].holes[5]");
  EXPECT_EQ(doc.root()["name"].AsInt(9), 9);  // wrong type reads as the default
  auto bad = rt::DataDocument::Parse(R"({"a": )");
  EXPECT_FALSE(bad.ok());
  EXPECT_TRUE(bad.root().IsNull());
}

}  // namespace

TEST(Log, TheFileStaysBoundedByRotatingIntoOneOlderCopy) {
  namespace fs = std::filesystem;
  // The process id keeps test runs at the same time out of each other's folder.
  const fs::path dir = fs::temp_directory_path() / ("screwfall_log_test_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string path = (dir / "screwfall.log").string();
  rt::Log::SetConsole(false);
  rt::Log::SetFileLimit(1000);
  ASSERT_TRUE(rt::Log::OpenFile(path));
  // At least 7 characters a line makes 3500 bytes or more, so the 1000-byte limit is passed
  // several times and older text has to be dropped.
  for (int i = 0; i < 500; ++i) rt::Log::Write("claim22");  // a line some screens write every frame
  rt::Log::Write("last line");
  rt::Log::CloseFile();
  EXPECT_LE(fs::file_size(path), 1000u);
  EXPECT_LE(fs::file_size(path + ".1"), 1000u);
  std::ifstream in(path);
  std::string line, last;
  while (std::getline(in, line)) last = line;
  EXPECT_EQ(last, "last line");  // the newest lines are never the ones dropped

  // A file already past the limit when the game starts is moved aside at once.
  rt::Log::SetFileLimit(10);
  ASSERT_TRUE(rt::Log::OpenFile(path));
  rt::Log::CloseFile();
  // Nothing was written after reopening, so an empty file shows that opening alone moved the old
  // one aside.
  EXPECT_EQ(fs::file_size(path), 0u);
  rt::Log::SetFileLimit(rt::Log::kDefaultFileLimit);
  fs::remove_all(dir);
}
