// Cuts holes into a run of sprites with mask shapes, using only blend modes
// every SDL renderer has (the software one included). The frame is drawn into
// a target texture F; before the run is drawn, each region a mask covers is
// saved into the cut layer T as
//
//   T = (what F shows there now, alpha = the masks' coverage m)
//
// (T cleared to transparent white, the mask silhouettes drawn over it, then F
// multiplied in: modulation keeps T's alpha). The run is drawn normally, and
// T is blended back over it. With the run's premultiplied colour P and
// coverage a over what lay below B, that gives
//
//   (P + B (1 - a)) (1 - m) + B m  =  P (1 - m) + B (1 - a (1 - m))
//
// which is the run with its coverage cut by the masks, over what lay below:
// real holes, soft edges and translucent sprites included. Only the masks'
// regions are touched, so a mask costs about the same whatever it cuts.
#pragma once

#include <SDL.h>

#include <vector>

namespace rt {

class MaskLayer {
 public:
  explicit MaskLayer(SDL_Renderer* renderer) : renderer_(renderer) {}
  ~MaskLayer();
  MaskLayer(const MaskLayer&) = delete;
  MaskLayer& operator=(const MaskLayer&) = delete;

  // Makes the cut layer for an output of w x h. False when it can't be made
  // (the caller then draws without masking).
  bool Prepare(int w, int h);
  // Starts saving one region: the target becomes T, clipped to the region and
  // (when `clear`) cleared. The caller then draws the mask silhouettes (white)
  // into it, blended, or copies one that covers the whole region.
  void BeginRegion(SDL_Rect region, bool clear = true);
  // Ends the region: multiplies in what `frame` shows there; the target goes back to `frame`.
  void EndRegion(SDL_Texture* frame);
  // After the run has been drawn: blends every saved region back over `frame`.
  void Restore(SDL_Texture* frame);

 private:
  SDL_Renderer* renderer_;
  SDL_Texture* cut_ = nullptr;
  int w_ = 0, h_ = 0;
  SDL_Rect current_{};
  std::vector<SDL_Rect> regions_;
};

}  // namespace rt
