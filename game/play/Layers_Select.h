// The layer of a plate: 21 names over 20 values; Layer14 and Layer15 share 14.
#pragma once

#include <string>

enum class Layers_Select {
  BoardItems = 0,
  Layer1 = 1,
  Layer2 = 2,
  Layer3 = 3,
  Layer4 = 4,
  Layer5 = 5,
  Layer6 = 6,
  Layer7 = 7,
  Layer8 = 8,
  Layer9 = 9,
  Layer10 = 10,
  Layer11 = 11,
  Layer12 = 12,
  Layer13 = 13,
  Layer14 = 14,
  Layer15 = 14,
  Layer16 = 15,
  Layer17 = 16,
  Layer18 = 17,
  Layer19 = 18,
  Layer20 = 19,
};

// The name of a layer value, as the draw and physics layers are named:
// 0 "BoardItems", 1..13 "Layer1".."Layer13", 14 "Layer15", 15..19 "Layer16".."Layer20".
// "Layer14" is never produced. Values outside 0..19 give an empty name.
std::string LayerName(int value);
