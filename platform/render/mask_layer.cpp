#include "platform/render/mask_layer.h"

namespace rt {

MaskLayer::~MaskLayer() {
  if (colour_) SDL_DestroyTexture(colour_);
  if (cover_) SDL_DestroyTexture(cover_);
}

void MaskLayer::Clear(SDL_Texture* target, Uint8 level) {
  SDL_SetRenderTarget(renderer_, target);
  SDL_RenderSetClipRect(renderer_, &region_);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, level, level, level, 255);
  SDL_RenderFillRect(renderer_, &region_);
}

bool MaskLayer::Begin(SDL_Rect region, int w, int h, SDL_Texture* finalTarget) {
  if (w != w_ || h != h_ || !colour_ || !cover_) {
    if (colour_) SDL_DestroyTexture(colour_);
    if (cover_) SDL_DestroyTexture(cover_);
    colour_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    cover_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    w_ = w, h_ = h;
    if (!colour_ || !cover_) return false;
    SDL_SetTextureBlendMode(colour_, SDL_BLENDMODE_ADD);
    SDL_SetTextureBlendMode(cover_, SDL_BLENDMODE_MOD);
  }
  region_ = region;
  final_ = finalTarget;
  pass_ = Pass::Colour;
  Clear(colour_, 0);
  return true;
}

void MaskLayer::BeginCover() {
  pass_ = Pass::Cover;
  Clear(cover_, 255);
}

void MaskLayer::Composite() {
  SDL_SetRenderTarget(renderer_, final_);
  SDL_RenderSetClipRect(renderer_, &region_);
  SDL_RenderCopy(renderer_, cover_, &region_, &region_);
  SDL_RenderCopy(renderer_, colour_, &region_, &region_);
}

}  // namespace rt
