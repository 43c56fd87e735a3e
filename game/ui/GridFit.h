// Keeps a grid of equal cells inside its element's height: when `rows` rows
// of `cell` canvas units (plus `gap` between them) no longer fit, as on a
// short screen or with a notch and banners, its children (the grid's cells,
// laid out at full size) are scaled down about their centres, never up.
#pragma once

#include "platform/core/object.h"

class GridFit : public rt::ComponentOf<GridFit> {
 public:
  int rows = 1;
  float cell = 100;
  float gap = 0;

  // The children's scale for a grid `height` canvas units high.
  float ScaleFor(float height) const;

  void OnEnable() override { Fit(); }
  void OnUpdate() override { Fit(); }

 private:
  void Fit();
};
