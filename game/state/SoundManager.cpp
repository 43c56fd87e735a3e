/*
 * Plays effects and mutes music according to two saved switches, which are read from the store
 * again at each call instead of being cached here. An effect request passes the switch, then the
 * source, then the index check in Clip, and only then reaches the audio source. Music is handled
 * apart from this: BGSound only sets the mute, so it has to be called again after the "Music"
 * switch changes.
 */
#include "SoundManager.h"

#include "game/state/SaveKeys.h"
#include "platform/core/key_value_store.h"
#include "platform/core/log.h"

// Effect table:
//   SoundClips[0] click   [1] level won   [2] level lost   [3] coins   [4] wheel tick   [5] wheel prize
//   GameplayClips[0] bomb blast   [1] screw   [2] plate knock

void SoundManager::OnCreate() { Instance = this; }

void SoundManager::OnEnable() { BGSound(); }

void SoundManager::OnDestroy() {
  // A newer manager may already have taken Instance over; clearing it without this test would drop
  // that one.
  if (Instance.get() == this) Instance = nullptr;
}

bool SoundManager::SoundCheck(bool isSound) const {
  return store().GetInt(isSound ? SaveKeys::Sound : SaveKeys::Music) == 0;
}

const std::shared_ptr<rt::AudioClip>* SoundManager::Clip(const std::vector<std::shared_ptr<rt::AudioClip>>& list,
                                                        int i) {
  if (i < 0 || i >= static_cast<int>(list.size())) {
    rt::Log::Write("SoundManager: no clip at index " + std::to_string(i));
    return nullptr;
  }
  // Points into the caller's list, so it holds only until that list is changed.
  return &list[static_cast<size_t>(i)];
}

void SoundManager::PlaySingleSound(int i, bool CompPlay) {
  if (!SoundCheck(true)) return;
  rt::AudioSource* src = audio_src_Other.get();
  if (!src) return;
  if (CompPlay && src->isPlaying()) return;
  if (auto* c = Clip(SoundClips, i)) src->PlayOneShot(*c);
}

// The second argument's type also picks the list: index 1 is the level won sound with a bool, but
// the screw sound with a source.
void SoundManager::PlaySingleSound(int i, rt::AudioSource* CompPlay) {
  if (!SoundCheck(true) || !CompPlay || CompPlay->isPlaying()) return;
  if (auto* c = Clip(GameplayClips, i)) CompPlay->PlayOneShot(*c);
}

void SoundManager::PlayLoopSound(int i, bool val) {
  if (!SoundCheck(true)) return;
  rt::AudioSource* src = audio_src_Other.get();
  if (!src) return;
  if (val) {
    auto* c = Clip(SoundClips, i);
    if (!c) return;
    src->SetLoop(true);
    src->clip = *c;
    src->Play();
  } else {
    src->SetLoop(false);
    src->Stop();
  }
}

void SoundManager::StopSingleSound() {
  if (rt::AudioSource* src = audio_src_Other.get()) src->Stop();
}

void SoundManager::BGSound() {
  if (rt::AudioSource* bg = audio_src_Bg.get()) bg->SetMute(!SoundCheck(false));
}
