// A headless run of the game binary with --screenshot, which draws only the
// frame of the picture, writes the same picture as a run of the same frames
// and seed that draws every frame (settings "render.headlessDrawsEveryFrame").
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "platform/render/bitmap.h"

namespace {

namespace fs = std::filesystem;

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

// Plates at rest, the road through the first screens, and autoplay's taps.
INSTANTIATE_TEST_SUITE_P(Game, Screenshot,
                         ::testing::Values(Shot{"level", "--level strips:5 --frames 150"},
                                           Shot{"road", "--frames 400"},
                                           Shot{"autoplay", "--autoplay --level strips:2 --frames 240"}),
                         [](const ::testing::TestParamInfo<Shot>& info) { return std::string(info.param.name); });

}  // namespace
