/*
 * Instantiates the shared rules for Level and Screw, and adds Level's own steps.
 */
#include "Level.h"

#include "LevelRules.ipp"
#include "Screw.h"

template class LevelRules<Level, Screw>;

void Level::OnCreate() {
  Instance = this;
  Board_sp = GetComponent<rt::SpriteRenderer>();
}

void Level::Fallen(rt::Object& plate) {
  plate.Destroy();
  plate.SetActive(false);
}
