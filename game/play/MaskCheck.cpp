/*
 * Compiles MaskRules for MaskCheck once; the header's extern declaration relies on it.
 */
#include "MaskCheck.h"

#include "MaskRules.ipp"
#include "ScrewCheck.h"

template class MaskRules<MaskCheck, ScrewCheck>;
