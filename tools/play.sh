#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it. Arguments go to the
# game (try --help).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
tools/bootstrap.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/release --target screwfall -j "$(nproc)"
exec build/release/game/screwfall "$@"
