/*
 * Generates the code of ScrewCheck's HoleRules once, in this translation unit.
 */
#include "ScrewCheck.h"

#include "HoleRules.ipp"
#include "LevelCheck.h"

template class HoleRules<ScrewCheck, LevelCheck>;
