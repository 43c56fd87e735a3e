// A sound source on an object: one main track (Play, Stop, loop) and any
// number of layered one-shots (PlayOneShot), with volume and mute.
//
// Whether the source is playing follows each sound's length on the runtime's
// real-time clock (a track started at real time t with a clip of length L
// plays until t + L; a looping track until it is stopped), so it reads the
// same with a sound card, with the dummy driver and in tests. Mute turns the
// sound down but keeps the track running, so unmuting resumes it where it is.
// Disabling the source stops everything it plays.
#pragma once

#include <memory>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_device.h"
#include "platform/core/component.h"

namespace rt {

class AudioSource : public ComponentOf<AudioSource> {
 public:
  // --- configured
  std::shared_ptr<AudioClip> clip;  // the main track
  bool loop = false;
  bool playOnAwake = false;  // starts the main track each time the source is enabled

  AudioSource() = default;
  AudioSource(const AudioSource& o);  // a copy plays nothing yet

  // Restarts the main track from its beginning.
  void Play();
  // Plays a clip once over whatever the source is playing.
  void PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale = 1.0f);
  // Ends the main track and every one-shot.
  void Stop();

  // The main track or a one-shot is still sounding (muted counts).
  bool isPlaying() const;
  // Seconds into the main track (wrapped for a loop); 0 when stopped.
  float playbackTime() const;

  bool mute() const { return mute_; }
  void SetMute(bool mute);
  float volume() const { return volume_; }
  void SetVolume(float volume);
  void SetLoop(bool on) { loop = on; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  struct Sound {
    std::shared_ptr<AudioClip> clip;
    AudioDevice::Voice voice;
    double start = 0;
    float scale = 1;
    bool loop = false;
  };

  double Now() const;
  bool Sounding(const Sound& s, double now) const;
  float Loudness(const Sound& s) const;
  Sound Start(const std::shared_ptr<AudioClip>& c, bool looping, float scale);
  void Prune();

  float volume_ = 1;
  bool mute_ = false;
  std::unique_ptr<Sound> track_;
  std::vector<Sound> oneShots_;
  std::shared_ptr<AudioDevice> device_;
};

}  // namespace rt
