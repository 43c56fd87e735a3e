// Draws a run of sprites with holes cut by mask shapes, using only the blend
// modes every SDL renderer has (the software one included):
//
//   colour layer C, cleared to opaque black: the sprites drawn normally give
//     premultiplied colour; each mask drawn in black with its alpha m scales
//     it by (1 - m).
//   cover layer K, cleared to white: the sprites drawn in black give
//     1 - coverage; each mask drawn in white gives 1 - coverage x (1 - m).
//   composite: target x K (modulate), then + C (additive).
//
// which is the premultiplied "over" of the cut layer onto what lies below, so
// whatever was drawn under the sprites shows through the holes. Only the
// region the run covers is touched.
#pragma once

#include <SDL.h>

namespace rt {

class MaskLayer {
 public:
  explicit MaskLayer(SDL_Renderer* renderer) : renderer_(renderer) {}
  ~MaskLayer();
  MaskLayer(const MaskLayer&) = delete;
  MaskLayer& operator=(const MaskLayer&) = delete;

  enum class Pass { Colour, Cover };
  // Starts a run over `region` (output pixels) on an output of w x h. False
  // when the layers can't be made (the caller draws without masking).
  bool Begin(SDL_Rect region, int w, int h, SDL_Texture* finalTarget);
  // Switches to the cover layer.
  void BeginCover();
  Pass pass() const { return pass_; }
  // Draws the layers onto the final target.
  void Composite();

 private:
  void Clear(SDL_Texture* target, Uint8 level);
  SDL_Renderer* renderer_;
  SDL_Texture* colour_ = nullptr;
  SDL_Texture* cover_ = nullptr;
  SDL_Texture* final_ = nullptr;
  int w_ = 0, h_ = 0;
  SDL_Rect region_{};
  Pass pass_ = Pass::Colour;
};

}  // namespace rt
