/*
 * Emits the LevelRules code that LevelCheck.h declares extern, and takes fallen plates out of
 * play.
 */
#include "LevelCheck.h"

#include "LevelRules.ipp"
#include "ScrewCheck.h"

template class LevelRules<LevelCheck, ScrewCheck>;

void LevelCheck::OnCreate() { Instance = this; }

void LevelCheck::Fallen(rt::Object& plate) {
  if (auto* body = plate.GetComponent<rt::RigidBody>()) body->Destroy();
  plate.SetActive(false);
}
