// A headless run of the game binary with --screenshot writes the same picture
// for the same frame count and seed, whatever the run skips drawing on the way:
// the pictures in tests/game/pictures were written by the binary that drew
// every frame.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/render/bitmap.h"

namespace {

namespace fs = std::filesystem;

struct Shot {
  const char* name;
  const char* flags;
};

class Screenshot : public ::testing::TestWithParam<Shot> {};

TEST_P(Screenshot, MatchesThePictureOfAFullyDrawnRun) {
  const Shot& shot = GetParam();
  const fs::path dir = fs::temp_directory_path() / ("screwfall_shot_" + std::string(shot.name));
  fs::remove_all(dir);
  fs::create_directories(dir / "data");
  const fs::path file = dir / "shot.png";
  const std::string command = std::string(SF_GAME_BINARY) + " --headless --seed 11 --size 270x480 --data-dir " +
                              (dir / "data").string() + " --screenshot " + file.string() + " " + shot.flags +
                              " > " + (dir / "out.txt").string() + " 2>&1";
  std::system(command.c_str());  // an autoplay cut short by --frames ends with 1; the picture is what counts
  std::string error;
  const rt::Bitmap got = rt::Bitmap::LoadPng(file.string(), &error);
  ASSERT_FALSE(got.empty()) << command << ": " << error;
  const rt::Bitmap want = rt::Bitmap::LoadPng(std::string(SF_TESTS_DIR) + "/game/pictures/" + shot.name + ".png", &error);
  ASSERT_FALSE(want.empty()) << error;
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
  EXPECT_EQ(differing, 0u) << "pixels differ (worst channel by " << worst << ") in " << file;
  if (!HasFailure()) fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Game, Screenshot,
                         ::testing::Values(Shot{"level", "--level strips:5 --frames 150"},
                                           Shot{"road", "--frames 400"},
                                           Shot{"autoplay", "--autoplay --level strips:2 --frames 240"}),
                         [](const ::testing::TestParamInfo<Shot>& info) { return std::string(info.param.name); });

}  // namespace
