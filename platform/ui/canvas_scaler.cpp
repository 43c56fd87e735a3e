/*
 * Works out a canvas scale from the screen size. The component's own reference comes first, else
 * the setting, which is read once and kept, so later changes to it have no effect.
 */
#include "platform/ui/canvas_scaler.h"

#include <algorithm>
#include <cmath>

#include "platform/core/data.h"
#include "platform/core/settings.h"

namespace rt {

Vec2 CanvasScaler::reference() const {
  if (referenceResolution.x > 0 && referenceResolution.y > 0) return referenceResolution;
  if (fromSettings_.x <= 0) {
    const DataNode n = settings().Node("ui.referenceResolution");
    const Vec2 r{n.At(0).AsFloat(1080), n.At(1).AsFloat(1920)};
    fromSettings_ = r.x > 0 && r.y > 0 ? r : Vec2{1080, 1920};
  }
  return fromSettings_;
}

float CanvasScaler::ScaleFor(Vec2 screen, Vec2 reference, float match) {
  if (screen.x <= 0 || screen.y <= 0 || reference.x <= 0 || reference.y <= 0) return 1;
  const float t = std::clamp(match, 0.0f, 1.0f);
  const float logWidth = std::log2(screen.x / reference.x);
  const float logHeight = std::log2(screen.y / reference.y);
  // A 2160x1920 screen against 1080x1920 has logs 1 and 0; match 0.5 gives 2^0.5, about 1.41.
  return std::exp2(logWidth + (logHeight - logWidth) * t);
}

}  // namespace rt
