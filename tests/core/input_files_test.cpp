// What the game reads from files is checked before it is read: a folder, a
// FIFO, a device or a file far too big is refused at once with what it is,
// and JSON nested past any sane depth is refused before it is parsed.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/data.h"
#include "platform/core/settings.h"

namespace {

namespace fs = std::filesystem;

class InputFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("sf-input-files-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  fs::path dir;
};

TEST_F(InputFiles, OnlyARegularFileOfSaneSizeIsRead) {
  fs::create_directories(dir / "folder");
  ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0600), 0);
  std::ofstream(dir / "fine.json") << R"({"a": 1})";
  {
    // Sparse: three gigabytes on paper, nothing on the disk.
    std::ofstream big(dir / "big.json");
    big << "{";
  }
  fs::resize_file(dir / "big.json", 3ull << 30);
  struct Case {
    std::string file;
    const char* says;  // empty: read
  };
  const Case cases[] = {
      {(dir / "fine.json").string(), ""},
      {(dir / "folder").string(), "is a folder"},
      {(dir / "pipe").string(), "is a pipe"},  // would block a plain open for ever
      {"/dev/zero", "is a device"},            // would never end
      {(dir / "big.json").string(), "more than the"},
      {(dir / "none.json").string(), "cannot be read"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    std::string text, why;
    const bool read = rt::ReadTextFile(c.file, text, &why);
    EXPECT_EQ(read, *c.says == '\0') << why;
    if (*c.says) {
      EXPECT_NE(why.find(c.says), std::string::npos) << why;
    }
    // The readers built on it say the same.
    const rt::DataDocument doc = rt::DataDocument::Load(c.file);
    EXPECT_EQ(doc.ok(), *c.says == '\0') << doc.error();
    rt::Settings settings;
    std::string error;
    EXPECT_EQ(settings.Merge(c.file, &error), *c.says == '\0') << error;
    if (*c.says) {
      EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
  }
}

TEST_F(InputFiles, JsonNestedPastTheLimitIsRefusedBeforeItIsParsed) {
  auto objects = [](int depth) {
    std::string s;
    for (int i = 0; i < depth; ++i) s += R"({"a":)";
    s += "1";
    for (int i = 0; i < depth; ++i) s += "}";
    return s;
  };
  auto lists = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
  struct Case {
    const char* what;
    std::string text;
    bool refused;
  };
  const Case cases[] = {
      {"objects at the limit (with the settings object around them)", objects(rt::kMaxJsonDepth - 1), false},
      {"lists at the limit (likewise)", lists(rt::kMaxJsonDepth - 1), false},
      {"objects one past", objects(rt::kMaxJsonDepth + 1), true},
      {"objects far past (a stack overflow in a walk)", objects(300000), true},
      {"lists far past", lists(300000), true},
      {"brackets in texts and comments count for nothing",
       R"({"a": "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[\"[[[[[[[["}
// [[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[
)",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(!rt::JsonNestingFault(c.text).empty(), c.refused);
    const rt::DataDocument doc = rt::DataDocument::Parse(c.text);
    if (c.refused) {
      EXPECT_NE(doc.error().find("nested deeper than 64 levels"), std::string::npos) << doc.error();
    }
    rt::Settings settings;
    std::string error;
    const std::string asSettings = R"({"deep": )" + c.text + "}";
    // Merged over settings that hold the same shape (merging walks both trees).
    settings.MergeText(R"({"deep": )" + objects(8) + "}", nullptr);
    EXPECT_EQ(settings.MergeText(asSettings, &error), !c.refused) << error;
    if (c.refused) {
      EXPECT_NE(error.find("nested deeper"), std::string::npos) << error;
    }
  }
}

}  // namespace
