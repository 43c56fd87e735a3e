/*
 * Tracks a main sound and a list of one-shots, each with its clip, start time and mixer voice.
 * Whether a sound is playing is computed from the clock and the clip's length; the mixer is only
 * told to start, stop or change volume. The device is acquired at the first start, so the other
 * methods allow for it being null.
 */
#include "platform/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "platform/core/clock.h"
#include "platform/core/runtime.h"

namespace rt {

// Track, one-shots and device are left out, so a copy holds no voices of the original.
AudioSource::AudioSource(const AudioSource& o)
    : ComponentOf<AudioSource>(o),
      clip(o.clip),
      loop(o.loop),
      playOnAwake(o.playOnAwake),
      volume_(o.volume_),
      mute_(o.mute_) {}

double AudioSource::Now() const { return time().realTime; }

// A 2 s clip started at 10 counts until 12, less kTimeEpsilon.
bool AudioSource::Sounding(const Sound& s, double now) const {
  if (s.loop) return true;
  return now < s.start + s.clip->length() - kTimeEpsilon;
}

float AudioSource::Loudness(const Sound& s) const {
  if (mute_) return 0;
  return std::clamp(volume_ * s.scale * settings().Float("audio.masterVolume", 1.0f), 0.0f, 1.0f);
}

// The Sound is filled in before playing because Loudness reads its scale. If the device gives no
// voice, the sound still counts as playing for its length.
AudioSource::Sound AudioSource::Start(const std::shared_ptr<AudioClip>& c, bool looping, float scale) {
  if (!device_) device_ = AudioDevice::Acquire();
  Sound s{c, {}, Now(), scale, looping};
  s.voice = device_->Play(c->chunk(), looping, Loudness(s));
  return s;
}

void AudioSource::Prune() {
  const double now = Now();
  std::erase_if(oneShots_, [&](const Sound& s) { return !Sounding(s, now); });
  if (track_ && !Sounding(*track_, now)) track_.reset();
}

void AudioSource::Play() {
  if (!isActiveAndEnabled() || !clip) return;
  // Without this the old voice would be lost when track_ is replaced, and a looping one could no
  // longer be stopped.
  if (track_ && device_) device_->Stop(track_->voice);
  track_ = std::make_unique<Sound>(Start(clip, loop, 1.0f));
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale) {
  if (!isActiveAndEnabled() || !oneShot) return;
  // Drops finished sounds first, so the list does not grow with each shot.
  Prune();
  oneShots_.push_back(Start(oneShot, false, volumeScale));
}

void AudioSource::Stop() {
  if (device_) {
    if (track_) device_->Stop(track_->voice);
    for (const Sound& s : oneShots_) device_->Stop(s.voice);
  }
  track_.reset();
  oneShots_.clear();
}

bool AudioSource::isPlaying() const {
  const double now = Now();
  if (track_ && Sounding(*track_, now)) return true;
  return std::any_of(oneShots_.begin(), oneShots_.end(), [&](const Sound& s) { return Sounding(s, now); });
}

float AudioSource::playbackTime() const {
  if (!track_ || !Sounding(*track_, Now())) return 0;
  const double t = Now() - track_->start;
  const double len = track_->clip->length();
  // A 3 s loop started 7 s ago reads 1; the length check avoids fmod by zero.
  return static_cast<float>(track_->loop && len > 0 ? std::fmod(t, len) : t);
}

void AudioSource::SetMute(bool mute) {
  mute_ = mute;
  // Reapplies the same volume so Loudness picks up the new mute state.
  SetVolume(volume_);
}

void AudioSource::SetVolume(float volume) {
  volume_ = std::clamp(volume, 0.0f, 1.0f);
  if (!device_) return;
  if (track_) device_->SetVolume(track_->voice, Loudness(*track_));
  for (const Sound& s : oneShots_) device_->SetVolume(s.voice, Loudness(s));
}

void AudioSource::OnEnable() {
  if (playOnAwake) Play();
}

void AudioSource::OnDisable() { Stop(); }

}  // namespace rt
