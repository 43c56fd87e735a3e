// Level family; the member names are also part of saved keys.
#pragma once

enum class LevelType { Strips = 0, Shapes = 1 };

inline const char* LevelTypeName(LevelType t) { return t == LevelType::Shapes ? "Shapes" : "Strips"; }
