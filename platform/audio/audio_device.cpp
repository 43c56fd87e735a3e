/*
 * Opens the mixer for whoever asks first and plays chunks on its channels. The constructor retries
 * on the dummy driver, reads back the real output format and sizes owner_ to match the channels.
 * Play stamps the channel's owner_ slot with a fresh token, and Stop, SetVolume and Playing check
 * that stamp through Owns, so an old voice cannot touch a later sound on the same channel.
 */
#include "platform/audio/audio_device.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/log.h"

namespace rt {

namespace {

constexpr int kFrequency = 44100;
constexpr int kChunkSize = 1024;
constexpr int kInitialChannels = 32;
constexpr int kMaxChannels = 256;

// Maps 0..1 to the mixer's 0..128 and clamps the rest: 0.5 gives 64.
int MixVolume(float volume) { return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }

bool OpenMixer() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  if (Mix_OpenAudio(kFrequency, MIX_DEFAULT_FORMAT, 2, kChunkSize) == 0) return true;
  // Balances the init above, so a retry starts the audio subsystem anew and picks up the changed
  // driver hint.
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  return false;
}

}  // namespace

std::shared_ptr<AudioDevice> AudioDevice::Acquire() {
  // Weak, so this cache does not itself keep the device open; once the last holder lets go, the
  // next call opens a new one.
  static std::weak_ptr<AudioDevice> shared;
  if (auto d = shared.lock()) return d;
  auto d = std::shared_ptr<AudioDevice>(new AudioDevice());
  shared = d;
#ifdef __EMSCRIPTEN__
  // The page keeps its sound device: the browser lets sound start only after
  // a gesture, and SDL's audio callback may still be queued for a closed one.
  static const std::shared_ptr<AudioDevice> kept = d;
#endif
  return d;
}

AudioDevice::AudioDevice() {
  Mix_Init(MIX_INIT_OGG);
  open_ = OpenMixer();
  if (!open_) {
    // No sound card (a build machine, a container): play into nothing.
    const std::string why = SDL_GetError();
    // The first error text is copied before this retry, which can overwrite it.
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    open_ = OpenMixer();
    Log::Write("Audio: no sound device (" + why + "), " + (open_ ? "playing silently" : "sound off"));
  }
  sdlAudio_ = open_;
  if (!open_) return;
  Uint16 format = 0;
  // The mixer may settle on another format than the one requested, and clip lengths are computed
  // from these values.
  Mix_QuerySpec(&frequency_, &format, &outputChannels_);
  bytesPerSample_ = SDL_AUDIO_BITSIZE(format) / 8;
  Mix_AllocateChannels(kInitialChannels);
  // Slot 0 means no owner; tokens start at 1.
  owner_.assign(kInitialChannels, 0);
}

AudioDevice::~AudioDevice() {
  if (open_) {
    Mix_HaltChannel(-1);
    Mix_CloseAudio();
  }
  Mix_Quit();
  if (sdlAudio_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  // Clips kept to the end of the process close the device last: let SDL go then.
  if (sdlAudio_ && SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}

const char* AudioDevice::driver() const {
  const char* d = open_ ? SDL_GetCurrentAudioDriver() : nullptr;
  return d ? d : "none";
}

AudioDevice::Voice AudioDevice::Play(Mix_Chunk* chunk, bool loop, float volume) {
  if (!open_ || !chunk) return {};
  int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
  // All channels are busy: double them, 32 to 64 and so on up to 256, growing owner_ in step. At
  // 256 the sound is dropped and an empty voice returned.
  if (channel < 0 && owner_.size() < static_cast<size_t>(kMaxChannels)) {
    const int more = static_cast<int>(std::min<size_t>(owner_.size() * 2, kMaxChannels));
    Mix_AllocateChannels(more);
    owner_.resize(static_cast<size_t>(more), 0);
    channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
  }
  if (channel < 0 || static_cast<size_t>(channel) >= owner_.size()) return {};
  Mix_Volume(channel, MixVolume(volume));
  const Voice v{channel, nextToken_++};
  owner_[static_cast<size_t>(channel)] = v.token;
  return v;
}

// For example, voice {3, 7} stops matching once channel 3 is stamped with token 9.
bool AudioDevice::Owns(Voice voice) const {
  return open_ && voice.valid() && static_cast<size_t>(voice.channel) < owner_.size() &&
         owner_[static_cast<size_t>(voice.channel)] == voice.token;
}

void AudioDevice::Stop(Voice voice) {
  if (!Owns(voice)) return;
  Mix_HaltChannel(voice.channel);
  owner_[static_cast<size_t>(voice.channel)] = 0;
}

void AudioDevice::SetVolume(Voice voice, float volume) {
  if (Owns(voice)) Mix_Volume(voice.channel, MixVolume(volume));
}

bool AudioDevice::Playing(Voice voice) const { return Owns(voice) && Mix_Playing(voice.channel) != 0; }

}  // namespace rt
