// Power kind; also the index of the power's saved count "Item0".."Item3".
#pragma once

enum class Shop_Type { Bomb = 0, Screw = 1, Plate = 2, Timer = 3 };
