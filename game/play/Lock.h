// Kind of a hole.
#pragma once

enum class Lock { Unlock = 0, Lock = 1, Reward = 2, Rust = 3 };
