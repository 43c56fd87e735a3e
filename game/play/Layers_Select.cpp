/*
 * Builds layer names; from 14 up the number is value plus one.
 */
#include "Layers_Select.h"

std::string LayerName(int value) {
  if (value == 0) return "BoardItems";
  if (value >= 1 && value <= 13) return "Layer" + std::to_string(value);
  if (value >= 14 && value <= 19) return "Layer" + std::to_string(value + 1);
  return "";
}
