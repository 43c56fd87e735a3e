// State of one ad slot. A slot in Loading refuses a new load request; the
// other values only record the last outcome.
#pragma once

enum class AdsStatus { NotLoaded = 0, Loading = 1, Loaded = 2, NoInventory = 3 };
