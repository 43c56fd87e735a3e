#!/usr/bin/env bash
# Opens the game in a real window on a virtual X display, for checks by hand:
#   tools/window_check.sh start [WxH] [game flags...]   starts Xvfb + the game
#   tools/window_check.sh click X Y                     a click at canvas pixel X,Y
#   tools/window_check.sh key NAME                      a key (Escape, space, ...)
#   tools/window_check.sh shot FILE.png [SCALE]         a screenshot of the display (SCALE 0.5: half size)
#   tools/window_check.sh cpu                           the game's processor share (%)
#   tools/window_check.sh stop                          ends the game and Xvfb
# The game runs from build/release with its own data folder under
# ${SF_WINDOW_DIR:-/tmp/sf_window}. Never used by the tests.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
dir=${SF_WINDOW_DIR:-/tmp/sf_window}
display=${SF_DISPLAY:-:77}
export DISPLAY=$display
mkdir -p "$dir"

case "${1:-}" in
  start)
    shift
    size=${1:-1080x1920}; [ $# -gt 0 ] && shift
    Xvfb "$display" -screen 0 "${size}x24" -nolisten tcp >"$dir/xvfb.log" 2>&1 &
    echo $! >"$dir/xvfb.pid"
    for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done 2>/dev/null || sleep 1
    "$here/build/release/game/screwfall" --size "$size" --data-dir "$dir/data" "$@" >"$dir/game.out" 2>&1 &
    echo $! >"$dir/game.pid"
    sleep 2
    win=$(xdotool search --pid "$(cat "$dir/game.pid")" 2>/dev/null | head -1 || true)
    [ -n "$win" ] && xdotool windowmove "$win" 0 0 >/dev/null 2>&1 || true
    echo "game pid $(cat "$dir/game.pid") on $display"
    ;;
  click)
    xdotool mousemove "$2" "$3" sleep 0.05 mousedown 1 sleep 0.08 mouseup 1
    ;;
  key)
    xdotool key "$2"
    ;;
  shot)
    xwd -root -silent | xwdtopnm 2>/dev/null | pamscale "${3:-1}" 2>/dev/null | pnmtopng >"$2"
    ;;
  cpu)
    top -b -n 2 -d 3 -p "$(cat "$dir/game.pid")" | awk '$1 ~ /^[0-9]+$/ {c=$9} END {print c}'
    ;;
  stop)
    for f in game xvfb; do
      [ -f "$dir/$f.pid" ] && kill "$(cat "$dir/$f.pid")" 2>/dev/null || true
      rm -f "$dir/$f.pid"
    done
    ;;
  *)
    sed -n '2,10p' "$0" | sed 's/^# \{0,1\}//'
    exit 2
    ;;
esac
