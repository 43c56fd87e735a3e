// The audio service of the current screen: a music source, an effects source
// and the two effect lists (see the effect table in SoundManager.cpp). The
// one created last serves; it honours "Sound" and "Music" at each call.
#pragma once

#include <memory>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/core/object.h"

class SoundManager : public rt::ComponentOf<SoundManager> {
 public:
  static inline rt::Ref<SoundManager> Instance;

  // --- configured
  std::vector<std::shared_ptr<rt::AudioClip>> SoundClips;
  std::vector<std::shared_ptr<rt::AudioClip>> GameplayClips;
  rt::Ref<rt::AudioSource> audio_src_Bg;
  rt::Ref<rt::AudioSource> audio_src_Other;

  // True when the switch is on: "Sound" for isSound, else "Music"; 0 means on.
  bool SoundCheck(bool isSound) const;
  // SoundClips[i] once on the effects source; with CompPlay, not while that source plays.
  void PlaySingleSound(int i, bool CompPlay);
  // GameplayClips[i] once on the object's own source, unless that source is playing.
  void PlaySingleSound(int i, rt::AudioSource* CompPlay);
  void PlayLoopSound(int i, bool val);
  void StopSingleSound();
  // Mutes the music while "Music" is off; the track keeps running.
  void BGSound();

  void OnCreate() override;
  void OnEnable() override;
  void OnDestroy() override;

 private:
  static const std::shared_ptr<rt::AudioClip>* Clip(const std::vector<std::shared_ptr<rt::AudioClip>>& list, int i);
};
