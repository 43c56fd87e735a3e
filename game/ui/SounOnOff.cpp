/*
 * Keeps two switches in step across three places: the flags here, the stored values and the off
 * marks. Each click handler flips its flag, then hands it to a setter that writes the store and
 * the mark.
 */
#include "SounOnOff.h"

#include "game/state/SaveKeys.h"
#include "game/state/SoundManager.h"
#include "platform/core/key_value_store.h"
#include "platform/ui/button.h"

void SounOnOff::OnStart() {
  // Stored values are inverted: 0 is on, anything else is off.
  s_val = store().GetInt(SaveKeys::Sound) == 0;
  m_val = store().GetInt(SaveKeys::Music) == 0;
  // Writes the value back as well, so a stored 5 becomes 1.
  SoundsSet(s_val);
  MusicSet(m_val);
  if (rt::Button* b = Sound.get()) b->onClick.Add(this, &SounOnOff::SoundOnOff);
  if (rt::Button* b = Music.get()) b->onClick.Add(this, &SounOnOff::MusicOnOff);
}

void SounOnOff::SoundsSet(bool val) {
  store().SetInt(SaveKeys::Sound, val ? 0 : 1);
  if (S_Cancel) S_Cancel->SetActive(!val);
}

void SounOnOff::MusicSet(bool val) {
  store().SetInt(SaveKeys::Music, val ? 0 : 1);
  if (M_Cancel) M_Cancel->SetActive(!val);
  // Comes after the store is written, so a read of the switch in there finds the new value.
  if (SoundManager* s = SoundManager::Instance.get()) s->BGSound();
}

void SounOnOff::SoundOnOff() {
  const bool wasOn = s_val;
  s_val = !s_val;
  if (wasOn) {
    // Still audible: "Sound" reads on until the next line.
    if (SoundManager* s = SoundManager::Instance.get()) s->PlaySingleSound(0, false);
    SoundsSet(false);
  } else {
    SoundsSet(true);
  }
}

void SounOnOff::MusicOnOff() {
  m_val = !m_val;
  if (SoundManager* s = SoundManager::Instance.get()) s->PlaySingleSound(0, false);
  MusicSet(m_val);
}
