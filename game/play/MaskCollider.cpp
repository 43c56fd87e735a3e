/*
 * Compiles MaskRules for MaskCollider here, the one definition its header promises.
 */
#include "MaskCollider.h"

#include "MaskRules.ipp"
#include "Screw.h"

template class MaskRules<MaskCollider, Screw>;
