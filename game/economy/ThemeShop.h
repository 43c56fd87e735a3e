// Marks the skins panel's object; it carries no state and does nothing.
#pragma once

#include "platform/core/object.h"

class ThemeShop : public rt::ComponentOf<ThemeShop> {};
