// What the browser build adds around the game, beside the page's script
// (page.js calls the sf_* functions):
//  - saves: every committed write transaction of any SQLite database asks the
//    page to copy the save folder to IndexedDB (page.js syncs, one at a time);
//    when IndexedDB is missing, refuses or is full, the store is told, and the
//    player hears it as for a save file that can't be written;
//  - the tab hidden and shown: the ad client hears the app go to the
//    background and come back (the page pauses the frame loop and the sound);
//  - the safe-area insets, read again by the page at every resize.
#include <emscripten.h>
#include <sqlite3.h>

#include <string>

#include "game/ads/AdsManager.h"
#include "game/state/GameManager.h"
#include "platform/core/runtime.h"
#include "platform/core/settings.h"
#include "platform/render/render_system.h"
#include "platform/services/ad_network_client.h"
#include "tools/web/src/page_runtime.h"

extern "C" void sf_keep_helpers();  // keep.js

namespace {

int OnCommit(void*) {
  // Runs before the commit is on disk; the page copies files on a later turn
  // of its event loop, when this write has finished.
  EM_ASM({ if (Module.sfSavesChanged) Module.sfSavesChanged(); });
  return 0;
}

int HookConnection(sqlite3* db, const char**, const void*) {
  sqlite3_commit_hook(db, OnCommit, nullptr);
  return SQLITE_OK;
}

// Before main: every database opened later gets the commit hook.
const bool kHooked = [] {
  sqlite3_auto_extension(reinterpret_cast<void (*)()>(HookConnection));
  sf_keep_helpers();
  return true;
}();

}  // namespace

rt::Runtime* PageRuntime() {
  if (GameManager* gm = GameManager::Instance.get()) return &gm->runtime();
  if (AdsManager* ads = AdsManager::Instance.get()) return &ads->runtime();
  return nullptr;
}

// 1 once the store has been told; 0 before the game is up (the page asks again).
extern "C" EMSCRIPTEN_KEEPALIVE int sf_saves_not_kept(const char* why) {
  rt::Runtime* runtime = PageRuntime();
  if (!runtime) return 0;
  runtime->store().ReportNotKept(why ? why : "the browser's storage failed");
  return 1;
}

extern "C" EMSCRIPTEN_KEEPALIVE void sf_page_hidden(int hidden) {
  if (rt::Runtime* runtime = PageRuntime()) rt::AdNetworkClient::Get(*runtime).OnWindowMinimizedChanged(hidden != 0);
}

// Insets as fractions of the canvas's height (top, bottom) and width (left, right).
extern "C" EMSCRIPTEN_KEEPALIVE void sf_set_safe_area(double top, double bottom, double left, double right) {
  rt::Runtime* runtime = PageRuntime();
  if (!runtime) return;
  rt::Settings& s = runtime->settings();
  s.Set("device.safeArea.top", top);
  s.Set("device.safeArea.bottom", bottom);
  s.Set("device.safeArea.left", left);
  s.Set("device.safeArea.right", right);
  if (auto* render = runtime->GetSystem<rt::RenderSystem>()) render->Invalidate();
}
