// Audio sources keep time on the runtime's real-time clock, so these run the
// same with the dummy driver as with a sound card.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/core/headless_driver.h"
#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/core/settings.h"

namespace {

// A mono 16-bit WAV of a quiet tone, `seconds` long.
std::string WriteWav(const std::filesystem::path& dir, const std::string& name, float seconds, int rate = 22050) {
  const auto frames = static_cast<uint32_t>(seconds * rate);
  std::vector<int16_t> samples(frames);
  for (uint32_t i = 0; i < frames; ++i) samples[i] = static_cast<int16_t>((i % 50 < 25) ? 800 : -800);
  const std::string file = (dir / name).string();
  std::ofstream out(file, std::ios::binary);
  auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  const uint32_t data = frames * 2;
  out.write("RIFF", 4); u32(36 + data); out.write("WAVE", 4);
  out.write("fmt ", 4); u32(16); u16(1); u16(1); u32(static_cast<uint32_t>(rate)); u32(static_cast<uint32_t>(rate) * 2); u16(2); u16(16);
  out.write("data", 4); u32(data);
  out.write(reinterpret_cast<const char*>(samples.data()), data);
  return file;
}

class AudioTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { setenv("SDL_AUDIODRIVER", "dummy", 0); }

  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("sf_audio_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
    half_ = rt::AudioClip::Load(WriteWav(dir_, "half.wav", 0.5f));
    tenth_ = rt::AudioClip::Load(WriteWav(dir_, "tenth.wav", 0.1f));
    second_ = rt::AudioClip::Load(WriteWav(dir_, "second.wav", 1.0f));
    ASSERT_TRUE(half_ && tenth_ && second_);
    source_ = runtime_.CreateObject("Speaker")->AddComponent<rt::AudioSource>();
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // Runs until `seconds` of real time have passed since the runtime started.
  void RunTo(double seconds) {
    while (runtime_.clock().realTime < seconds - 1e-6) driver_.Frame();
  }

  std::filesystem::path dir_;
  rt::Runtime runtime_;
  rt::HeadlessDriver driver_{runtime_};
  std::shared_ptr<rt::AudioClip> half_, tenth_, second_;
  rt::AudioSource* source_ = nullptr;
};

// Nothing is heard on the dummy driver (every headless run): clips keep
// their lengths and timing but no samples are decoded, music included.
TEST_F(AudioTest, ASilentDeviceDecodesNothing) {
  auto music = rt::AudioClip::Load("sound/music_play.ogg");
  ASSERT_TRUE(music);
  source_->clip = music;
  source_->loop = true;
  source_->Play();
  source_->PlayOneShot(half_);
  RunTo(0.2);
  EXPECT_TRUE(source_->isPlaying());
  EXPECT_EQ(music->decodedBytes(), 0u);
  EXPECT_EQ(half_->decodedBytes(), 0u);
  EXPECT_EQ(rt::AudioClip::keptBytes(), 0u);
}

TEST_F(AudioTest, ClipsKnowTheirLength) {
  EXPECT_NEAR(half_->length(), 0.5f, 1e-3f);
  EXPECT_NEAR(tenth_->length(), 0.1f, 1e-3f);
  EXPECT_EQ(half_->name(), "half");
  // Loading the same file again shares the clip in memory.
  EXPECT_EQ(rt::AudioClip::Load((dir_ / "half.wav").string()), half_);

  // Shipped music is Ogg Vorbis, looked up inside the assets folder.
  auto music = rt::AudioClip::Load("sound/music_menu.ogg");
  ASSERT_TRUE(music);
  EXPECT_NEAR(music->length(), 64.0f, 0.05f);
  // A build that ships its sounds compressed: the ".wav" the game names is found as ".ogg".
  std::filesystem::copy_file(rt::AssetPath("sound/music_menu.ogg"), dir_ / "tune.ogg");
  auto shipped = rt::AudioClip::Load((dir_ / "tune.wav").string());
  ASSERT_TRUE(shipped);
  EXPECT_NEAR(shipped->length(), 64.0f, 0.05f);

  rt::LogCapture log;
  EXPECT_EQ(rt::AudioClip::Load("sound/no_such_clip.wav"), nullptr);
  EXPECT_TRUE(log.Contains("Audio clip not found: sound/no_such_clip.wav"));
}

TEST_F(AudioTest, OneShotsPlayForTheirLengthInRealTimeAndLayer) {
  driver_.Frame();
  const double t0 = runtime_.clock().realTime;
  source_->PlayOneShot(half_);
  EXPECT_TRUE(source_->isPlaying());
  // Game time standing still (the loading cover) does not hold sounds.
  runtime_.SetTimeScale(0);
  RunTo(t0 + 0.2);
  source_->PlayOneShot(tenth_);  // ends at 0.3, inside the first one
  RunTo(t0 + 0.45);
  EXPECT_TRUE(source_->isPlaying());
  RunTo(t0 + 0.55);
  EXPECT_FALSE(source_->isPlaying());

  // A later, longer layer keeps the source playing past the first.
  source_->PlayOneShot(tenth_);
  RunTo(t0 + 0.6);
  source_->PlayOneShot(half_);
  RunTo(t0 + 1.0);
  EXPECT_TRUE(source_->isPlaying());
  RunTo(t0 + 1.15);
  EXPECT_FALSE(source_->isPlaying());
}

TEST_F(AudioTest, MainTrackRestartsLoopsAndStops) {
  source_->clip = half_;
  driver_.Frame();
  const double t0 = runtime_.clock().realTime;
  source_->Play();
  RunTo(t0 + 0.3);
  source_->Play();  // from the beginning again
  EXPECT_NEAR(source_->playbackTime(), 0.0f, 1e-4f);
  RunTo(t0 + 0.7);
  EXPECT_TRUE(source_->isPlaying());
  RunTo(t0 + 0.85);
  EXPECT_FALSE(source_->isPlaying());
  EXPECT_EQ(source_->playbackTime(), 0.0f);

  source_->clip = tenth_;
  source_->SetLoop(true);
  source_->Play();
  RunTo(t0 + 3.0);
  EXPECT_TRUE(source_->isPlaying());
  EXPECT_LT(source_->playbackTime(), tenth_->length());
  source_->PlayOneShot(half_);
  source_->Stop();  // ends the track and the one-shot
  EXPECT_FALSE(source_->isPlaying());
  driver_.Frame();
  EXPECT_FALSE(source_->isPlaying());
}

TEST_F(AudioTest, MuteKeepsTheTrackRunning) {
  source_->clip = second_;
  driver_.Frame();
  const double t0 = runtime_.clock().realTime;
  source_->Play();
  RunTo(t0 + 0.3);
  source_->SetMute(true);
  EXPECT_TRUE(source_->mute());
  RunTo(t0 + 0.6);
  EXPECT_TRUE(source_->isPlaying());
  source_->SetMute(false);
  // Unmuting resumes where the track is, it does not start it again.
  EXPECT_NEAR(source_->playbackTime(), runtime_.clock().realTime - t0, 1e-4);
  EXPECT_GT(source_->playbackTime(), 0.55f);
  RunTo(t0 + 1.05);
  EXPECT_FALSE(source_->isPlaying());
}

TEST_F(AudioTest, EnablingAndDisablingTheSource) {
  rt::Object& speaker = source_->object();
  source_->clip = second_;
  source_->playOnAwake = true;
  source_->PlayOneShot(half_);
  speaker.SetActive(false);
  EXPECT_FALSE(source_->isPlaying());  // disabling stops everything
  source_->PlayOneShot(half_);
  EXPECT_FALSE(source_->isPlaying());  // an inactive source plays nothing
  speaker.SetActive(true);
  EXPECT_TRUE(source_->isPlaying());  // play on awake
  EXPECT_NEAR(source_->playbackTime(), 0.0f, 1e-4f);

  // A copy of the object is configured the same but plays nothing of the original's.
  speaker.SetActive(false);
  source_->playOnAwake = false;
  speaker.SetActive(true);
  source_->Play();
  rt::Object* copy = runtime_.Instantiate(speaker);
  auto* copied = copy->GetComponent<rt::AudioSource>();
  ASSERT_NE(copied, nullptr);
  EXPECT_EQ(copied->clip, second_);
  EXPECT_FALSE(copied->isPlaying());
  EXPECT_TRUE(source_->isPlaying());
}

}  // namespace
