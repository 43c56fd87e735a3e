// What the power shop sells: a power, whose index is also that of its saved
// count "Item0".."Item3", or hints (their count is "Hints").
#pragma once

enum class Shop_Type { Bomb = 0, Screw = 1, Plate = 2, Timer = 3, Hint = 4 };
