/*
 * Registers the game's screens by name and builds two of them, the splash and the loading screen.
 * Both builders make the shared managers first, then the backdrop, the interface and the component
 * that drives it. The loading screen also puts a worker and a toilet in the world, with a walking
 * speed worked out from the path length so that the walk ends shortly before the loading time is
 * up.
 */
#include "Screens.h"

#include <cmath>
#include <string>

#include "game/state/GameManager.h"
#include "game/screens/GamePlayScreen.h"
#include "game/state/LoadScene.h"
#include "game/screens/LoadingCharacter.h"
#include "game/screens/MainMenuScreen.h"
#include "game/screens/Splash.h"
#include "game/ui/UiKit.h"
#include "game/ads/ConsentScreen.h"
#include "platform/core/runtime.h"
#include "platform/render/animator.h"
#include "platform/render/sprite_renderer.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace {

// A rounded track with a fill that grows from the left, starting empty.
rt::Image* Bar(rt::Runtime& rt, rt::Object* parent, rt::Vec2 anchor, rt::Vec2 offset) {
  const rt::Vec2 size{800, 60};
  UiKit::Image(rt, parent, "BarBack", "art/bar_back.svg", anchor, offset, size)->preserveAspect = false;
  rt::Image* fill = UiKit::Image(rt, parent, "BarFill", "art/bar_fill.svg", anchor, offset, size);
  fill->preserveAspect = false;
  fill->type = rt::ImageType::Filled;
  fill->fillMethod = rt::FillMethod::Horizontal;
  fill->fillOrigin = rt::FillOrigin::Left;
  fill->SetFillAmount(0);
  return fill;
}

void BuildSplash(rt::Runtime& rt) {
  SharedObjects::EnsureGameManager(rt);
  SharedObjects::AddSoundManager(rt, "music_menu");
  rt::Object* canvas = UiKit::Canvas(rt, "Splash");
  SharedObjects::AddSetBG(rt, {UiKit::Backdrop(rt, canvas)});
  rt::Object* safe = UiKit::Safe(rt, canvas);
  UiKit::Image(rt, safe, "Logo", "art/logo.svg", {0.5f, 0.5f}, {0, 220}, {900, 360});
  rt::Image* bar = Bar(rt, safe, {0.5f, 0}, {0, 420});
  rt.CreateObject("Splash")->AddComponent<Splash>([&](Splash& s) {
    s.Loading = bar;
    // The defaults, MainMenu and 6 seconds, hold when the settings leave these keys out.
    s.First_Scene = rt.settings().String("flow.firstScene", "MainMenu");
    s.Seconds = rt.settings().Float("flow.splashSeconds", 6);
  });
}

void BuildLoading(rt::Runtime& rt) {
  SharedObjects::EnsureGameManager(rt);
  SharedObjects::AddSoundManager(rt, "music_menu");
  const float seconds = rt.settings().Float("flow.loadingSeconds", 2.5f);
  // The backdrop sits in the world so that the worker walks in front of it.
  SharedObjects::AddWorldBackdrop(rt);
  // canvas is the safe rect inside the real canvas, so the logo, text and bar keep clear of a
  // notch.
  rt::Object* canvas = UiKit::Safe(rt, UiKit::Canvas(rt, "Loading"));
  UiKit::Image(rt, canvas, "Logo", "art/logo.svg", {0.5f, 0.5f}, {0, 260}, {900, 360});
  // Placed from the middle, as the worker's path in the world is, so the
  // three keep together on taller screens.
  UiKit::Label(rt, canvas, "Title", "Loading...", 72, {0.5f, 0.5f}, {0, -240}, {800, 100});
  rt::Image* bar = Bar(rt, canvas, {0.5f, 0.5f}, {0, -760});
  rt.CreateObject("LoadScene")->AddComponent<LoadScene>([&](LoadScene& l) {
    l.Loading = bar;
    l.Seconds = seconds;
  });

  // The worker walks along the lower third, over the bar, to the toilet.
  const float y = -4.6f;
  // Each leg rises or falls by 0.3; the first has length sqrt(2 * 2 + 0.3 * 0.3), about 2.02, and
  // all four add up to about 7.30.
  const rt::Vec3 path[] = {{-4.2f, y, 0}, {-2.2f, y + 0.3f, 0}, {-0.2f, y, 0}, {1.8f, y + 0.3f, 0}, {3.0f, y, 0}};
  std::vector<rt::Ref<rt::Object>> points;
  float length = 0;
  for (size_t i = 0; i < std::size(path); ++i) {
    rt::Object* p = rt.CreateObject("Point" + std::to_string(i));
    p->SetPosition(path[i]);
    points.emplace_back(p);
    if (i > 0) length += std::hypot(path[i].x - path[i - 1].x, path[i].y - path[i - 1].y);
  }
  rt::Object* toilet = rt.CreateObject("Toilet");
  toilet->SetPosition({4.0f, y + 0.1f, 0});
  toilet->AddComponent<rt::SpriteRenderer>([](rt::SpriteRenderer& r) {
    r.sprite = rt::Sprite::FromFile("art/toilet.svg", {1.4f, 1.54f});
    r.sortingLayerName = "Front";
  });
  // Inactive until its sprite, animator and path are in place, so the walk can't start half set
  // up.
  rt::Object* worker = rt.CreateObject("Worker", nullptr, false);
  // Already at point 0, so the walk's first hop of 0.1 s covers no distance.
  worker->SetPosition(path[0]);
  worker->SetLocalScale({0.7f, 0.7f, 0});
  worker->AddComponent<rt::SpriteRenderer>([](rt::SpriteRenderer& r) {
    r.sprite = rt::Sprite::FromFile("art/worker_walk_1.svg", {2.0f, 2.6f});
    r.sortingLayerName = "Front";
    r.sortingOrder = 1;
  });
  worker->AddComponent<rt::Animator>([](rt::Animator& a) {
    std::vector<rt::Sprite> walk;
    for (int i = 1; i <= 4; ++i)
      walk.push_back(rt::Sprite::FromFile("art/worker_walk_" + std::to_string(i) + ".svg", {2.0f, 2.6f}));
    // Walk and Win must keep the names of the triggers LoadingCharacter sets.
    a.clips = {{"Idle", {walk.front()}, 1},
               {"Walk", walk, 8},
               {"Win", {rt::Sprite::FromFile("art/worker_sit.svg", {2.0f, 2.6f})}, 1, false}};
    a.defaultClip = "Idle";
  });
  // Speed is path length over time: with 2.5 s, 7.30 / 2.1 is about 3.48 units per second. The
  // walk then takes 2.1 s, plus 0.1 s for the first hop and 0.05 s for sitting down. The floor of
  // 0.5 s keeps the divisor positive for very short settings.
  worker->AddComponent<LoadingCharacter>([&](LoadingCharacter& c) {
    c.Toilet = toilet;
    c.points = points;
    // Arrive a little before the bar is full.
    c.t = length / std::max(0.5f, seconds - 0.4f);
  });
  worker->SetActive(true);
}

}  // namespace

// MainMenu is also the default of flow.firstScene in BuildSplash, so a rename has to cover both.
void RegisterScreens(rt::Runtime& runtime) {
  RegisterConsentScreen(runtime);
  runtime.RegisterScreen("Splash", 1, BuildSplash);
  runtime.RegisterScreen("Loading", 2, BuildLoading);
  runtime.RegisterScreen("MainMenu", 3, MainMenuScreen::Build);
  runtime.RegisterScreen("GamePlay", 4, GamePlayScreen::Build);
}
