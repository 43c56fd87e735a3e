// The browser test's debug hook, linked only into the test's build:
// sf_debug_state() tells the screen, the buttons on it with their canvas
// pixels, and on the gameplay screen the holes' pixels and readiness and the
// solver's moves, as JSON.
#include <emscripten.h>

#include <bit>
#include <nlohmann/json.hpp>
#include <string>

#include "game/ads/AdsManager.h"
#include "game/play/Level.h"
#include "game/play/LevelController.h"
#include "game/play/LevelData.h"
#include "game/play/Screw.h"
#include "game/state/GameManager.h"
#include "game/state/SaveKeys.h"
#include "game/ui/SaveNotice.h"
#include "platform/core/data.h"
#include "platform/core/runtime.h"
#include "platform/core/settings.h"
#include "platform/services/ad_network_client.h"
#include "platform/services/consent_client.h"
#include "platform/services/drawn_ad_presenter.h"
#include "platform/services/drawn_consent_form.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"
#include "game/play/LevelSolver.h"
#include "tools/web/src/page_runtime.h"

namespace {

nlohmann::json Point(rt::Vec2 p) { return {{"x", p.x}, {"y", p.y}}; }
nlohmann::json Centre(rt::Rect r) { return Point({r.x + r.w * 0.5f, r.y + r.h * 0.5f}); }

// The solver's moves for the level on screen, each with the plates left after it.
nlohmann::json Plan(bool shapes, int index) {
  // The last level's plan is kept between calls, so asking for the state again and again does not
  // run the solver each time.
  static std::string planned;
  static nlohmann::json plan;
  const std::string path = LevelController::LevelPath(shapes, index);
  if (path == planned) return plan;
  // Set before the work starts, so a level that cannot be read, parsed or solved is remembered as
  // an empty plan and not tried again until another level has been asked for.
  planned = path;
  plan = nlohmann::json::array();
  std::string text, error;
  LevelData data;
  if (!rt::ReadTextFile(rt::AssetPath(path + ".json"), text) || !LevelData::Parse(text, data, error)) return plan;
  const SolverResult result = LevelSolver(data).Solve();
  if (!result.solved) return plan;
  // A second solver replays the winning moves from the start, because the result holds the moves
  // but not the plates left after each.
  LevelSolver model(data);
  LevelSolver::State state = model.Start();
  for (const SolverMove& m : result.moves) {
    model.Apply(state, m);
    // Counts the plate bits still set, less the entries of data.plate beyond data.plates, which
    // are taken to stay set throughout. With 12 entries, 10 of them counted in data.plates, and 9
    // bits set, 9 - 2 = 7 plates are left.
    const int left = std::popcount(state.plates) - (static_cast<int>(data.plate.size()) - data.plates);
    plan.push_back({{"from", m.from}, {"to", m.to}, {"platesLeft", left}});
  }
  return plan;
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE const char* sf_debug_state() {
  // Static, so the pointer handed to the page stays valid after the return. The next call
  // overwrites the text, so the caller must copy it before then and must not free it.
  static std::string out;
  nlohmann::json j;
  rt::Runtime* runtime = PageRuntime();
  // Before the game has a runtime, the answer is just a null "screen", and the other keys are
  // absent.
  if (!runtime) {
    j["screen"] = nullptr;
    out = j.dump();
    return out.c_str();
  }
  rt::UiSystem& ui = rt::UiSystem::Install(*runtime);
  // Laid out before any position is read, so the bounds and hit tests below match the present
  // screen.
  ui.Layout();
  j["screen"] = runtime->screenName();
  j["loading"] = runtime->screenLoadPending();
  j["coins"] = runtime->store().GetInt(SaveKeys::CoinCounter, 0);
  j["frame"] = runtime->clock().frameCount;
  j["time"] = runtime->clock().time;
  j["saveNotice"] = {{"notice", static_cast<int>(runtime->store().notice())},
                     {"showing", SaveNotice::Instance && SaveNotice::Instance->showing()}};
  j["unlocked"] = {{"Strips", runtime->store().GetInt(SaveKeys::UnlockLevels(LevelType::Strips), 0)},
                   {"Shapes", runtime->store().GetInt(SaveKeys::UnlockLevels(LevelType::Shapes), 0)}};
  nlohmann::json buttons = nlohmann::json::array();
  for (rt::Button* b : runtime->FindComponents<rt::Button>()) {
    rt::Object& o = b->object();
    // Hidden and disabled buttons are left out, while a button covered by something else is listed
    // with "onTop" false.
    if (!o.activeInHierarchy() || !b->interactable) continue;
    rt::Vec2 at;
    // A button on a canvas is aimed at through the middle of its pixel bounds. One out in the
    // world has no such box, so its offset point is projected to the canvas.
    if (const auto* r = o.GetComponent<rt::RectTransform>(); r && r->canvas()) {
      const rt::Rect box = r->pixelBounds();
      at = {box.x + box.w * 0.5f, box.y + box.h * 0.5f};
    } else {
      at = ui.WorldToPixel(o.TransformPoint(b->worldOffset));
    }
    // "onTop" asks for the button's very own object: if the hit test gives another object, even a
    // child of the button, it is false.
    const rt::Object* hit = ui.HitTest(at);
    buttons.push_back({{"name", o.name()}, {"at", Point(at)}, {"onTop", hit == &o}});
  }
  j["buttons"] = buttons;
  // The insets the page handed over, as fractions of the screen.
  const rt::Settings& settings = runtime->settings();
  j["safeArea"] = {{"top", settings.Float("device.safeArea.top", 0)}, {"bottom", settings.Float("device.safeArea.bottom", 0)},
                   {"left", settings.Float("device.safeArea.left", 0)}, {"right", settings.Float("device.safeArea.right", 0)}};
  // The drawn cards over the screen: the consent form and a full-screen ad.
  if (auto* form = dynamic_cast<rt::DrawnConsentForm*>(&rt::ConsentClient::Get(*runtime).form()); form && form->showing())
    j["consent"] = {{"accept", Centre(form->acceptRect())}, {"decline", Centre(form->declineRect())}};
  // The cast gives null for a presenter of another kind, so "ad" appears only while a drawn ad is
  // showing.
  if (auto* ad = dynamic_cast<rt::DrawnAdPresenter*>(&rt::AdNetworkClient::Get(*runtime).presenter()); ad && ad->showing())
    j["ad"] = {{"close", Centre(ad->closeButtonRect())}, {"text", ad->countdownText()}};

  LevelController* lc = runtime->FindComponent<LevelController>();
  GameManager* gm = GameManager::Instance.get();
  // Without a started controller and a game manager there is no "level" key at all.
  if (lc && lc->started() && gm) {
    Level* level = lc->currentLevel.get();
    const bool shapes = gm->Mode == LevelType::Shapes;
    // "number" counts from 1, so LevelNo 0 is reported as 1. "finished" without "won" means the
    // level ended but the win panel's own active flag is off. "platesLeft" is -1 while the
    // controller has no level object.
    nlohmann::json lv = {{"family", shapes ? "Shapes" : "Strips"},
                         {"number", gm->LevelNo + 1},
                         {"finished", lc->isLevelFinalize},
                         {"won", lc->isLevelFinalize && lc->LevelComp && lc->LevelComp->activeSelf()},
                         {"platesLeft", level ? level->Plates : -1}};
    nlohmann::json holes = nlohmann::json::object();
    if (level)
      for (int i = 0;; ++i) {
        // Holes are found by name, counting up from Hole0, and the first missing number ends the
        // search. Their names must therefore run without a gap, or the later ones are not
        // reported.
        rt::Object* o = level->object().Find("Hole" + std::to_string(i));
        if (!o) break;
        const Screw* s = o->GetComponent<Screw>();
        // Such an object is passed over without ending the search, so its number is simply absent
        // from "holes".
        if (!s) continue;
        // Both are needed: a hole that is clickable but locked, or unlocked but not clickable yet,
        // is not open.
        const bool open = s->isClickable && s->LookType == Lock::Unlock;
        holes[std::to_string(i)] = {{"at", Point(ui.WorldToPixel(o->position().xy()))},
                                    {"screw", s->IsScrew()},
                                    {"open", open}};
      }
    lv["holes"] = holes;
    // The win panel's card, in canvas pixels, while it shows.
    if (lc->LevelComp && lc->LevelComp->activeInHierarchy())
      if (rt::Object* card = lc->LevelComp->Find("Card"))
        if (const auto* r = card->GetComponent<rt::RectTransform>(); r && r->canvas()) {
          // The whole box is given here, not just the middle as for buttons. It needs the panel
          // and its parents active, whereas "won" looks only at the panel's own flag, so "won" can
          // be true with no "winCard".
          const rt::Rect box = r->pixelBounds();
          lv["winCard"] = {{"x", box.x}, {"y", box.y}, {"w", box.w}, {"h", box.h}};
        }
    // Worked out from the level's file and not from the board as it stands: after some moves have
    // been played, it still lists the whole solution from the start.
    lv["plan"] = Plan(shapes, gm->LevelNo);
    j["level"] = lv;
  }
  out = j.dump();
  return out.c_str();
}

// The test sets a saved key as a player's choice would (a skin picked in the Skins panel).
extern "C" EMSCRIPTEN_KEEPALIVE int sf_debug_set_int(const char* key, int value) {
  rt::Runtime* runtime = PageRuntime();
  // Returns 0 with nothing stored when there is no runtime yet or the key is null, and 1 once the
  // value has been set.
  if (!runtime || !key) return 0;
  runtime->store().SetInt(key, value);
  return 1;
}
