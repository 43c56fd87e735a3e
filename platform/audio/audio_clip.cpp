#include "platform/audio/audio_clip.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <filesystem>
#include <list>
#include <map>

#include "platform/audio/audio_device.h"
#include "platform/core/log.h"
#include "platform/core/settings.h"

namespace rt {

namespace {

std::string Resolve(const std::string& path) {
  std::error_code ec;
  if (std::filesystem::is_regular_file(path, ec)) return path;
  const std::string inAssets = AssetPath(path);
  if (std::filesystem::is_regular_file(inAssets, ec)) return inAssets;
  // A build that ships its sounds compressed has "x.ogg" where the game names "x.wav".
  if (const size_t n = path.size(); n > 4 && path.compare(n - 4, 4, ".wav") == 0)
    return Resolve(path.substr(0, n - 4) + ".ogg");
  return {};
}

// Length of a WAV file from its header, for a run without any mixer.
float WavLength(const std::string& file) {
  SDL_AudioSpec spec;
  Uint8* buffer = nullptr;
  Uint32 bytes = 0;
  if (!SDL_LoadWAV(file.c_str(), &spec, &buffer, &bytes)) return -1;
  SDL_FreeWAV(buffer);
  const int frameBytes = SDL_AUDIO_BITSIZE(spec.format) / 8 * spec.channels;
  return frameBytes > 0 && spec.freq > 0 ? static_cast<float>(bytes) / frameBytes / spec.freq : -1;
}

// Decoded clips stay in memory after their last user lets go, the most
// recently asked for first, up to kKeepBytes of samples: a screen built
// again (the next level) neither decodes its sounds again nor reopens the
// device. Let go at exit.
constexpr size_t kKeepBytes = 48u << 20;

struct KeptClips {
  std::list<std::shared_ptr<AudioClip>> clips;  // most recent first
  size_t bytes = 0;

  // Clips decode when first played, so their sizes are counted afresh.
  void Count() {
    bytes = 0;
    for (const auto& c : clips) bytes += c->decodedBytes();
  }
  void Touch(const std::shared_ptr<AudioClip>& clip) {
    bool found = false;
    for (auto it = clips.begin(); it != clips.end() && !found; ++it)
      if (*it == clip) {
        clips.splice(clips.begin(), clips, it);
        found = true;
      }
    if (!found) clips.push_front(clip);
    Count();
    while (bytes > kKeepBytes && clips.size() > 1) {
      clips.pop_back();
      Count();
    }
  }
};

KeptClips& Kept() {
  static KeptClips kept;
  return kept;
}

}  // namespace

size_t AudioClip::keptBytes() {
  Kept().Count();
  return Kept().bytes;
}

size_t AudioClip::decodedBytes() const { return chunk_ ? chunk_->alen : 0; }

Mix_Chunk* AudioClip::chunk() const {
  if (decoded_) return chunk_;
  decoded_ = true;
  if (!device_ || !device_->open() || std::string(device_->driver()) == "dummy") return nullptr;
  chunk_ = Mix_LoadWAV(file_.c_str());
  if (!chunk_) Log::Write("Audio clip unreadable: " + path_ + " (" + Mix_GetError() + ")");
  return chunk_;
}

std::shared_ptr<AudioClip> AudioClip::Load(const std::string& path) {
  static std::map<std::string, std::weak_ptr<AudioClip>> loaded;
  const std::string file = Resolve(path);
  if (file.empty()) {
    Log::Write("Audio clip not found: " + path);
    return nullptr;
  }
  const std::string key = std::filesystem::weakly_canonical(file).string();
  if (auto it = loaded.find(key); it != loaded.end())
    if (auto clip = it->second.lock()) {
      Kept().Touch(clip);
      return clip;
    }

  auto clip = std::shared_ptr<AudioClip>(new AudioClip());
  clip->path_ = path;
  clip->name_ = std::filesystem::path(file).stem().string();
  clip->file_ = file;
  clip->device_ = AudioDevice::Acquire();
  // The length from the file, without decoding it: a WAV's header, or what
  // the mixer's music reader says of an OGG.
  clip->length_ = WavLength(file);
  if (clip->length_ < 0 && clip->device_->open()) {
    if (Mix_Music* music = Mix_LoadMUS(file.c_str())) {
      clip->length_ = static_cast<float>(Mix_MusicDuration(music));
      Mix_FreeMusic(music);
    }
  }
  if (clip->length_ < 0) {
    Log::Write(clip->device_->open() ? "Audio clip unreadable: " + path + " (" + Mix_GetError() + ")"
                                     : "Audio clip unreadable without a mixer: " + path);
    return nullptr;
  }
  loaded[key] = clip;
  Kept().Touch(clip);
  return clip;
}

AudioClip::~AudioClip() {
  if (chunk_) Mix_FreeChunk(chunk_);
}

}  // namespace rt
