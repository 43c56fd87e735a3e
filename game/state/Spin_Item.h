// Skin kind: what a spin wheel gives and what a skin tile shows.
#pragma once

enum class Spin_Item { BG = 0, Board = 1, Screw = 2 };
