#include "platform/render/sprite_mask.h"

// SpriteMask is plain data; the render system draws it.
