// Whether a hole starts with a screw.
#pragma once

enum class Starter { Empty = 0, Screw = 1 };
