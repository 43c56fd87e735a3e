/*
 * Saves what the frame shows under the masks and lays it back over the sprites drawn since; the
 * calls go Prepare, then BeginRegion and EndRegion for each region, then Restore.
 */
#include "platform/render/mask_layer.h"

namespace rt {

MaskLayer::~MaskLayer() {
  if (cut_) SDL_DestroyTexture(cut_);
}

bool MaskLayer::Prepare(int w, int h) {
  regions_.clear();
  if (cut_ && w == w_ && h == h_) return true;
  if (cut_) SDL_DestroyTexture(cut_);
  cut_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
  w_ = w, h_ = h;
  return cut_ != nullptr;
}

void MaskLayer::BeginRegion(SDL_Rect region, bool clear) {
  current_ = region;
  SDL_SetRenderTarget(renderer_, cut_);
  SDL_RenderSetClipRect(renderer_, &region);
  if (!clear) return;
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, 255, 255, 255, 0);
  SDL_RenderFillRect(renderer_, &region);
}

void MaskLayer::EndRegion(SDL_Texture* frame) {
  SDL_SetTextureBlendMode(frame, SDL_BLENDMODE_MOD);
  SDL_RenderCopy(renderer_, frame, &current_, &current_);
  // Back to no blending, the mode RefreshOutput gives the frame texture for its copy to the
  // window.
  SDL_SetTextureBlendMode(frame, SDL_BLENDMODE_NONE);
  SDL_SetRenderTarget(renderer_, frame);
  regions_.push_back(current_);
}

void MaskLayer::Restore(SDL_Texture* frame) {
  SDL_SetRenderTarget(renderer_, frame);
  SDL_SetTextureBlendMode(cut_, SDL_BLENDMODE_BLEND);
  for (const SDL_Rect& r : regions_) {
    // The clip is left on the last region, so a caller with its own clip must apply it again.
    SDL_RenderSetClipRect(renderer_, &r);
    SDL_RenderCopy(renderer_, cut_, &r, &r);
  }
  regions_.clear();
}

}  // namespace rt
