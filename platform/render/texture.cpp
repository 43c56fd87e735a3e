/*
 * Owns one SDL texture and destroys it with the object, which must happen before its renderer
 * goes.
 */
#include "platform/render/texture.h"

#include <SDL.h>

namespace rt {

Texture::Texture(SDL_Texture* texture, int width, int height, std::string key)
    : texture_(texture), width_(width), height_(height), key_(std::move(key)) {}

Texture::~Texture() {
  if (texture_) SDL_DestroyTexture(texture_);
}

}  // namespace rt
