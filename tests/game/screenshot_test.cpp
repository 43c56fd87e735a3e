// A headless run of the game binary with --screenshot, which draws only the
// frame of the picture, writes the same picture as a run of the same frames
// and seed that draws every frame (settings "render.headlessDrawsEveryFrame").
#include <gtest/gtest.h>
#include <gtest/gtest-spi.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include <unistd.h>

#include "platform/render/bitmap.h"

namespace {

namespace fs = std::filesystem;

// A picture of the game and not a blank one: many colours, none covering
// nearly all of it.
void ExpectAPicture(const rt::Bitmap& img, const std::string& what) {
  std::map<uint32_t, size_t> colours;
  for (size_t i = 0; i + 3 < img.rgba.size(); i += 4)
    ++colours[uint32_t{img.rgba[i]} << 16 | uint32_t{img.rgba[i + 1]} << 8 | img.rgba[i + 2]];
  size_t most = 0;
  for (const auto& [colour, count] : colours) most = std::max(most, count);
  const size_t pixels = img.rgba.size() / 4;
  EXPECT_GE(colours.size(), 64u) << what << ": a blank picture";
  EXPECT_LT(most, pixels * 9 / 10) << what << ": one colour covers nearly all of it";
}

struct Shot {
  const char* name;
  const char* flags;
};

class Screenshot : public ::testing::TestWithParam<Shot> {};

TEST_P(Screenshot, IsThePictureOfARunThatDrawsEveryFrame) {
  const Shot& shot = GetParam();
  // Other builds and checkouts run this test at the same time: a folder of its own.
  const fs::path dir =
      fs::temp_directory_path() / ("screwfall_shot_" + std::string(shot.name) + "_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::ofstream(dir / "every_frame.json") << R"({"render": {"headlessDrawsEveryFrame": true}})";
  auto run = [&](const std::string& name, const std::string& extra) {
    fs::create_directories(dir / name);
    const fs::path file = dir / (name + ".png");
    const std::string command = std::string(SF_GAME_BINARY) + " --headless --seed 11 --size 270x480 --data-dir " +
                                (dir / name).string() + " --screenshot " + file.string() + " " + shot.flags + " " +
                                extra + " > " + (dir / (name + ".txt")).string() + " 2>&1";
    std::system(command.c_str());  // an autoplay cut short by --frames ends with 1; the picture is what counts
    std::string error;
    rt::Bitmap img = rt::Bitmap::LoadPng(file.string(), &error);
    EXPECT_FALSE(img.empty()) << command << ": " << error;
    if (!img.empty()) ExpectAPicture(img, command);
    return img;
  };
  const rt::Bitmap got = run("one_frame", "");
  const rt::Bitmap want = run("every_frame", "--settings " + (dir / "every_frame.json").string());
  ASSERT_FALSE(got.empty() || want.empty());
  ASSERT_EQ(got.width, want.width);
  ASSERT_EQ(got.height, want.height);
  size_t differing = 0;
  int worst = 0;
  for (size_t i = 0; i < got.rgba.size(); i += 4) {
    int d = 0;
    for (size_t c = 0; c < 4; ++c) d = std::max(d, std::abs(int{got.rgba[i + c]} - int{want.rgba[i + c]}));
    if (d > 0) ++differing;
    worst = std::max(worst, d);
  }
  EXPECT_EQ(differing, 0u) << "pixels differ (worst channel by " << worst << ") in " << dir;
  if (!HasFailure()) fs::remove_all(dir);
}

// The check itself: a blank picture and a flat one are found out.
TEST(ScreenshotCheck, ABlankPictureIsNotAPicture) {
  const rt::Bitmap blank(27, 48);
  ::testing::TestPartResultArray failures;
  {
    ::testing::ScopedFakeTestPartResultReporter reporter(::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
    ExpectAPicture(blank, "blank");
  }
  EXPECT_EQ(failures.size(), 2) << "both the colour count and the flat colour";
}

// Plates at rest, the road through the first screens, and autoplay's taps.
INSTANTIATE_TEST_SUITE_P(Game, Screenshot,
                         ::testing::Values(Shot{"level", "--level strips:5 --frames 150"},
                                           Shot{"road", "--frames 400"},
                                           Shot{"autoplay", "--autoplay --level strips:2 --frames 240"}),
                         [](const ::testing::TestParamInfo<Shot>& info) { return std::string(info.param.name); });

}  // namespace
