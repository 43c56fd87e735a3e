// The sound output of the process: SDL2_mixer opened once, shared by every
// clip and source, closed when the last of them lets go.
//
// When no sound card can be opened (or SDL_AUDIODRIVER=dummy asks for none)
// the mixer runs on SDL's dummy driver, so clips still load and every source
// behaves the same, silently.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

struct Mix_Chunk;

namespace rt {

class AudioDevice {
 public:
  // A sound started on one mixer channel. The channel may later be reused by
  // another sound; the token tells the two apart.
  struct Voice {
    int channel = -1;
    uint64_t token = 0;
    bool valid() const { return channel >= 0; }
  };

  // The shared device, opened on first use.
  static std::shared_ptr<AudioDevice> Acquire();
  ~AudioDevice();
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;

  bool open() const { return open_; }
  // The output format the mixer converts every clip to.
  int frequency() const { return frequency_; }
  int outputChannels() const { return outputChannels_; }
  int bytesPerSample() const { return bytesPerSample_; }
  // Name of the SDL audio driver in use ("dummy" headless).
  const char* driver() const;

  // Starts a chunk on a free channel (more channels are made when all are busy).
  Voice Play(Mix_Chunk* chunk, bool loop, float volume);
  void Stop(Voice voice);
  void SetVolume(Voice voice, float volume);
  // The voice's sound is still on its channel.
  bool Playing(Voice voice) const;

 private:
  AudioDevice();
  bool Owns(Voice voice) const;

  bool open_ = false;
  bool sdlAudio_ = false;
  int frequency_ = 0;
  int outputChannels_ = 0;
  int bytesPerSample_ = 0;
  std::vector<uint64_t> owner_;  // token of the sound started last on each channel
  uint64_t nextToken_ = 1;
};

}  // namespace rt
