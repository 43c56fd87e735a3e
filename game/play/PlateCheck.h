// Marks a hole of a plate: a direct child of the plate, tagged "PlateMask",
// with a small collider; its local position is the hole's point on the plate.
#pragma once

#include "platform/core/object.h"

class PlateCheck : public rt::ComponentOf<PlateCheck> {};
