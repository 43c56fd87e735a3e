// A sound: a WAV or OGG file, decoded into the mixer's output format the
// first time it is played (loading reads only its length). On SDL's dummy
// driver (headless runs, tests) nothing is heard, so nothing is decoded.
// Clips are shared: loading the same file again hands back the clip already
// in memory. The clips asked for last stay decoded after their users let go
// (up to 48 MB of samples), so a screen built again does not decode its
// sounds again.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

struct Mix_Chunk;

namespace rt {

class AudioDevice;

class AudioClip {
 public:
  // `path` is a file, or a path inside the assets folder ("sound/click.wav").
  // Null (and a log line) when the file is missing or can't be decoded.
  static std::shared_ptr<AudioClip> Load(const std::string& path);
  ~AudioClip();
  AudioClip(const AudioClip&) = delete;
  AudioClip& operator=(const AudioClip&) = delete;

  const std::string& path() const { return path_; }
  const std::string& name() const { return name_; }  // file name without folder and extension
  float length() const { return length_; }          // seconds
  // The samples, decoded on first use; null when the device is off or silent.
  Mix_Chunk* chunk() const;
  size_t decodedBytes() const;
  // Bytes of samples kept decoded for later screens.
  static size_t keptBytes();

 private:
  AudioClip() = default;

  std::shared_ptr<AudioDevice> device_;  // kept open as long as the clip lives
  mutable Mix_Chunk* chunk_ = nullptr;
  mutable bool decoded_ = false;
  std::string file_;
  std::string path_;
  std::string name_;
  float length_ = 0;
};

}  // namespace rt
