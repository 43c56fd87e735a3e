/*
 * Builds a showcase scene from sprites and small self-running components, then reports what those
 * components did. BuildDemo lays out the board, plates, screws and worker; HoleAt gives them a
 * common grid, so plate holes and screws land on the board's holes. Once built, the scene moves by
 * itself: some components recompute their state in OnUpdate, while the burst and the walker run
 * endless routines. Those two keep counters, which ReportDemo sums by searching the runtime.
 * Components that work on a sprite, animator or particle effect expect it on their own object.
 */
#include "game/screens/demo_screen.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "game/screens/demo_widgets.h"
#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/render/animator.h"
#include "platform/render/particle_effect.h"
#include "platform/render/render_system.h"
#include "platform/render/sprite_mask.h"
#include "platform/render/sprite_renderer.h"

namespace {

// Distances between neighbouring hole centres, in world units. The plates' lengths and hole
// offsets are derived from the same two values, so changing one moves board, plates and screws
// together.
constexpr float kHoleSpacingX = 3.0f;
constexpr float kHoleSpacingY = 2.4f;
constexpr float kBoardY = -0.6f;

// Column 1 is the middle of three, and 1.5 is the middle of rows 0 to 3, so the grid is centred on
// the board. Rows count downwards: HoleAt(0, 0) is (-3, 3) and HoleAt(2, 3) is (3, -4.2).
rt::Vec2 HoleAt(int column, int row) {
  return {(static_cast<float>(column) - 1) * kHoleSpacingX, kBoardY + (1.5f - static_cast<float>(row)) * kHoleSpacingY};
}

// The position is local to `parent`, and so a world position when no parent is given. The sprite
// is moved into the renderer.
rt::SpriteRenderer* AddSprite(rt::Runtime& rt, const std::string& name, rt::Sprite sprite, rt::Vec2 at,
                              const std::string& layer, int order = 0, rt::Object* parent = nullptr) {
  rt::Object* o = rt.CreateObject(name, parent);
  o->SetLocalPosition({at.x, at.y, 0});
  return o->AddComponent<rt::SpriteRenderer>([&](rt::SpriteRenderer& r) {
    r.sprite = std::move(sprite);
    r.sortingLayerName = layer;
    r.sortingOrder = order;
  });
}

// Keeps a background sprite covering the whole view whatever the window's shape.
class DemoFitToView : public rt::ComponentOf<DemoFitToView> {
 public:
  // Runs every frame, so a resized window or a moved camera is followed without any event.
  void OnUpdate() override {
    auto* render = runtime().GetSystem<rt::RenderSystem>();
    auto* sprite = GetComponent<rt::SpriteRenderer>();
    if (!render || !sprite) return;
    const rt::Rect view = render->camera().visibleWorld();
    // The art is 9:16; cover the view and keep the aspect.
    const float scale = std::max(view.w / 9.0f, view.h / 16.0f);
    // The larger of the two ratios wins, so the shorter side still reaches the edge and the other
    // overflows. A 16 by 9 view gives max(1.78, 0.56), hence a sprite of 16 by about 28.4.
    sprite->sprite.size = {9.0f * scale, 16.0f * scale};
    object().SetPosition({view.x + view.w / 2, view.y + view.h / 2, 0});
  }
};

// Swings its object about its origin (a plate hanging on one screw).
class DemoSwing : public rt::ComponentOf<DemoSwing> {
 public:
  // Degrees to either side of the upright position, and seconds for one full swing there and back.
  float amplitude = 25;
  float period = 3;
  void OnUpdate() override {
    // The angle comes from the absolute game time rather than from a sum of steps, so uneven
    // frames cannot make it drift. With a period of 3 it peaks at 25 degrees after 0.75 s. It
    // replaces any rotation set when the object was built.
    object().SetLocalRotation(amplitude * std::sin(static_cast<float>(time().time) * 2 * rt::kPi / period));
  }
};

// Plays its particle effect every `every` seconds.
class DemoBurst : public rt::ComponentOf<DemoBurst> {
 public:
  float every = 1.2f;
  int bursts = 0;
  void OnStart() override { StartRoutine(Loop()); }

 private:
  // The wait comes first, so nothing bursts at the moment the screen opens. `every` is read again
  // on each pass, so a changed value counts from the next wait.
  rt::Routine Loop() {
    for (;;) {
      co_await rt::WaitSeconds{every};
      if (auto* fx = GetComponent<rt::ParticleEffect>()) fx->Play();
      ++bursts;
    }
  }
};

// Walks the worker between two points; cheers at each end.
class DemoWalker : public rt::ComponentOf<DemoWalker> {
 public:
  float fromX = -3.5f, toX = 3.5f, speed = 1.6f;
  int cheers = 0;
  void OnStart() override { StartRoutine(Walk()); }

 private:
  // Needs an Animator and a SpriteRenderer on the same object before it starts, since both are
  // used without a check.
  rt::Routine Walk() {
    auto* animator = GetComponent<rt::Animator>();
    auto* sprite = GetComponent<rt::SpriteRenderer>();
    float target = toX;
    for (;;) {
      animator->SetTrigger("Walk");
      // The picture is mirrored for the leg to the left; this is decided once per leg, as the
      // target stays fixed until the worker arrives.
      sprite->flipX = target < object().position().x;
      while (std::abs(object().position().x - target) > 1e-3f) {
        const rt::Vec3 p = object().position();
        const float step = speed * time().deltaTime;
        // The last step is cut short to land exactly on the target, which ends the loop instead of
        // letting the worker jitter around it. With a step of 0.08 and 0.05 left to go, x becomes
        // the target itself.
        const float x = std::abs(target - p.x) <= step ? target : p.x + (target > p.x ? step : -step);
        object().SetPosition({x, p.y, p.z});
        // One step per frame: without this wait the whole leg would run within a single frame.
        co_await rt::NextFrame{};
      }
      animator->SetTrigger("Win");
      ++cheers;
      co_await rt::WaitSeconds{1.0f};
      // `target` is a copy of one of the two ends, so comparing floats exactly is enough as long
      // as the ends are not changed on the way.
      target = target == toX ? fromX : toX;
    }
  }
};

// The top lines: a title and a countdown, both with a colour run.
class DemoCaption : public rt::ComponentOf<DemoCaption> {
 public:
  // Draws through the render system's overlay instead of a sprite, so this object needs no
  // renderer or position.
  void OnStart() override {
    auto* render = runtime().GetSystem<rt::RenderSystem>();
    if (!render) return;
    render->AddOverlay(this, [this](rt::RenderContext& ctx) { Draw(ctx); });
  }

 private:
  void Draw(rt::RenderContext& ctx) {
    const rt::Vec2 out = ctx.outputSize();
    // Sizes are written for a picture 1920 high and scaled by height alone: at 960 pixels k is 0.5
    // and the 84-unit title is drawn at 42. The boxes take their width from the real output, which
    // keeps the text centred at any width.
    const float k = out.y / 1920.0f;  // reference pixels to output pixels
    rt::TextStyle title;
    title.sizePx = 84 * k;
    title.outlinePx = 3 * k;
    title.shadowOffsetPx = {0, 6 * k};
    title.align = rt::TextAlign::UpperCenter;
    ctx.DrawText("LEVEL <color=#ffd23f>7</color>", {0, 150 * k, out.x, 120 * k}, title);
    // Whole seconds only, held at zero once the time is up. At 1.9 s it shows 11 in white, and
    // from 2 s it shows 10 and turns red.
    const int left = std::max(0, 12 - static_cast<int>(time().time));
    rt::TextStyle timer = title;
    timer.sizePx = 60 * k;
    char clock[16];
    std::snprintf(clock, sizeof clock, " %02d:%02d", left / 60, left % 60);
    ctx.DrawText(std::string(left <= 10 ? "<color=#ff3853>" : "<color=#FFFFFF>") + clock + "</color>",
                 {0, 260 * k, out.x, 90 * k}, timer);
    rt::TextStyle hint;
    hint.sizePx = 34 * k;
    hint.color = {1, 1, 1, 0.8f};
    hint.align = rt::TextAlign::LowerCenter;
    hint.wrap = true;
    ctx.DrawText("Plates on three layers with real holes. <color=#8ee3ff>F1</color> shows the debug lines.",
                 {60 * k, out.y - 150 * k, out.x - 120 * k, 110 * k}, hint);
  }
};

// A plate: a generated bar on its sorting layer, cut by a mask at each hole,
// with the hole's rim drawn on top at order 5.
rt::Object* AddPlate(rt::Runtime& rt, const std::string& name, const rt::ShapeArt& art, rt::Color colour,
                     const std::string& layer, rt::Vec2 at, float rotation, const std::vector<rt::Vec2>& holes) {
  // The body stays at order 0 of its layer, below the rims.
  rt::SpriteRenderer* body = AddSprite(rt, name, rt::Sprite::FromShape(art), at, layer);
  body->color = colour;
  // Drawing only outside the masks is what makes the holes real: whatever lies on lower layers
  // shows through them.
  body->maskInteraction = rt::MaskInteraction::VisibleOutsideMask;
  // The holes are children of the body, so their offsets are given in the plate's unrotated frame
  // and turn with it. This is why the upright blue plate lists its holes along x.
  body->object().SetLocalRotation(rotation);
  for (size_t i = 0; i < holes.size(); ++i) {
    rt::Object* hole = rt.CreateObject(name + "Hole" + std::to_string(i + 1), &body->object());
    hole->SetLocalPosition({holes[i].x, holes[i].y, 0});
    hole->AddComponent<rt::SpriteMask>([&](rt::SpriteMask& m) {
      m.sprite = rt::Sprite::Disc(0.43f);
      // Front and back both name the plate's own layer, which confines the cut to this plate's
      // layer; plates on other layers keep their faces whole where they overlap the hole.
      m.backSortingLayerName = m.frontSortingLayerName = layer;
      m.backSortingOrder = 0;
      m.frontSortingOrder = 5;
    });
    hole->AddComponent<rt::SpriteRenderer>([&](rt::SpriteRenderer& r) {
      r.sprite = rt::Sprite::FromFile("art/hole_rim.svg", {0.96f, 0.96f});
      r.sortingLayerName = layer;
      r.sortingOrder = 5;
    });
  }
  return &body->object();
}

// Builds everything at once, in an order that matters in a few places: the plates must exist
// before the debug view looks them up by name, and the worker's animator is added before the
// component that triggers it.
void BuildDemo(rt::Runtime& rt) {
  // Backdrop and board with its grid of holes.
  AddSprite(rt, "Background", rt::Sprite::FromFile("art/bg_sky.svg", {10.8f, 19.2f}), {0, 0}, "Background")
      ->object()
      .AddComponent<DemoFitToView>();
  AddSprite(rt, "Bord", rt::Sprite::FromFile("art/board_slate.svg", {9.6f, 11.52f}), {0, kBoardY}, "Board");
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 3; ++col)
      AddSprite(rt, "BoardHole", rt::Sprite::FromFile("art/hole.svg", {0.96f, 0.96f}), HoleAt(col, row), "BoardItems");

  // Plates: blue upright on Layer1, orange across it on Layer2 (its middle
  // hole shows the blue plate below), green on Layer3 swinging on one screw.
  const rt::Vec2 top = HoleAt(1, 0), mid = HoleAt(1, 1), low = HoleAt(1, 2);
  // The length is the distance between the end holes plus 1.1, the bar's own width, leaving 0.55
  // beyond each hole centre: 2 * 2.4 + 1.1 = 5.9. The centre is midway between the top and low
  // holes, which puts the plate's two holes exactly on them.
  AddPlate(rt, "PlateBlue", rt::BarShape(2 * kHoleSpacingY + 1.1f, 1.1f, {}, 0.4f),
           rt::Color::FromHex(0x56b4e9, 0.92f), "Layer1", (top + low) * 0.5f, 90, {{-kHoleSpacingY, 0}, {kHoleSpacingY, 0}});
  // The same rule across the columns: 2 * 3 + 1.1 = 7.1, centred on the middle hole.
  AddPlate(rt, "PlateOrange", rt::BarShape(2 * kHoleSpacingX + 1.1f, 1.1f, {}, 0.4f),
           rt::Color::FromHex(0xe69f00, 0.92f), "Layer2", mid, 0, {{-kHoleSpacingX, 0}, {0, 0}, {kHoleSpacingX, 0}});
  rt::ShapeArt hanging;
  // The outline is drawn around the screw hole, not around the shape's middle, because DemoSwing
  // turns the object about its origin. Moving the points without the holes would make the plate
  // swing off its screw.
  hanging.outline = {{-0.55f, -0.55f}, {0.55f, -0.55f}, {1.6f, 2.0f}, {0.55f, 2.95f}, {-0.55f, 2.95f}};
  hanging.cornerRadius = 0.5f;
  rt::Object* green = AddPlate(rt, "PlateGreen", hanging, rt::Color::FromHex(0x009e73, 0.92f), "Layer3", HoleAt(2, 3),
                               0, {{0, 0}, {0, kHoleSpacingY}});
  green->AddComponent<DemoSwing>();

  // Screws over some holes, one lifted, with bursts of sparks and dust.
  for (rt::Vec2 at : {top, HoleAt(0, 1), HoleAt(2, 3)}) {
    rt::SpriteRenderer* screw =
        AddSprite(rt, "Screw", rt::Sprite::FromFile("art/screw_steel_down.svg", {0.9f, 0.9f}), at, "Screws");
    screw->object().SetTag("Screw");
  }
  rt::SpriteRenderer* lifted =
      AddSprite(rt, "ScrewLifted", rt::Sprite::FromFile("art/screw_gold_up.svg", {0.9f, 0.9f}), HoleAt(2, 1), "Screws");
  lifted->object().AddComponent<rt::ParticleEffect>([](rt::ParticleEffect& p) {
    p.sprite = rt::Sprite::FromFile("art/spark.svg", {0.35f, 0.35f});
    p.count = 14;
    p.speedMin = 1.5f;
    p.speedMax = 3.5f;
    p.gravity = 4;
    p.sortingLayerName = "Effects";
  });
  // Plays the effect added to this same object just above.
  lifted->object().AddComponent<DemoBurst>();
  rt::Object* dust = rt.CreateObject("Dust");
  dust->SetLocalPosition({HoleAt(0, 3).x, HoleAt(0, 3).y, 0});
  dust->AddComponent<rt::ParticleEffect>([](rt::ParticleEffect& p) {
    p.sprite = rt::Sprite::FromFile("art/dust.svg", {0.6f, 0.6f});
    p.count = 8;
    p.speedMin = 0.4f;
    p.speedMax = 1.0f;
    p.lifetimeMin = 0.6f;
    p.lifetimeMax = 1.0f;
    p.startScale = 0.6f;
    p.endScale = 1.4f;
    p.startColor = {1, 1, 1, 0.9f};
    p.sortingLayerName = "Effects";
  });
  // A different interval from the sparks' 1.2 s, so the two bursts do not stay in step.
  dust->AddComponent<DemoBurst>([](DemoBurst& b) { b.every = 1.7f; });

  // The loading worker walking to and fro below the board.
  auto frame = [](const char* file) { return rt::Sprite::FromFile(file, {1.6f, 2.08f}); };
  // Starts at DemoWalker's default fromX, so the first leg crosses the full width towards toX.
  rt::SpriteRenderer* worker = AddSprite(rt, "Worker", frame("art/worker_walk_1.svg"), {-3.5f, -7.2f}, "Front");
  worker->object().AddComponent<rt::Animator>([&](rt::Animator& a) {
    // The clip names must match the triggers that DemoWalker sets, "Walk" and "Win".
    a.clips = {{"Walk",
                {frame("art/worker_walk_1.svg"), frame("art/worker_walk_2.svg"), frame("art/worker_walk_3.svg"),
                 frame("art/worker_walk_4.svg")},
                8},
               {"Win", {frame("art/worker_win.svg")}, 1, false}};
  });
  worker->object().AddComponent<DemoWalker>();

  rt.CreateObject("Caption")->AddComponent<DemoCaption>();
  AddDemoWidgets(rt);  // the interface card over the board

  // Debug view (F1): the outline of every plate's sprite.
  if (auto* render = rt.GetSystem<rt::RenderSystem>()) {
    rt::Ref<rt::Object> plates[] = {rt.FindObject("PlateBlue"), rt.FindObject("PlateOrange"), green};
    // The callback outlives this function, so it takes its own list of references by value and
    // tests each before use; a plate that is gone is simply skipped.
    std::vector<rt::Ref<rt::Object>> list(std::begin(plates), std::end(plates));
    render->SetDebugLines([list] {
      std::vector<rt::DebugLine> lines;
      for (const rt::Ref<rt::Object>& o : list) {
        if (!o) continue;
        auto* r = o->GetComponent<rt::SpriteRenderer>();
        if (!r) continue;
        rt::Vec2 c[4];
        r->WorldCorners(c);
        // The modulo joins the last corner back to the first, giving four lines per plate.
        for (int i = 0; i < 4; ++i) lines.push_back({c[i], c[(i + 1) % 4], {0.2f, 1, 0.4f, 1}});
      }
      return lines;
    });
  }
}

}  // namespace

void RegisterDemoScreen(rt::Runtime& runtime) { runtime.RegisterScreen("Demo", 0, BuildDemo); }

// The counters live in the components, so call this while the demo screen is still loaded; with
// none found the totals are zero.
void ReportDemo(rt::Runtime& runtime) {
  const rt::Clock& c = runtime.clock();
  rt::Log::Write("Demo: " + std::to_string(c.frameCount) + " frames, " + std::to_string(c.time) +
                 " s of game time on screen '" + runtime.screenName() + "'");
  // Without a render system the picture statistics are left out and the rest is still written.
  if (auto* render = runtime.GetSystem<rt::RenderSystem>()) {
    const rt::RenderSystem::Stats& s = render->stats();
    rt::Log::Write("  last frame: " + std::to_string(s.sprites) + " sprites, " + std::to_string(s.maskedGroups) +
                   " masked runs, " + std::to_string(s.overlays) + " overlays on " +
                   std::to_string(static_cast<int>(render->outputSize().x)) + "x" +
                   std::to_string(static_cast<int>(render->outputSize().y)) + " px (" + render->rendererName() + ")");
  }
  int bursts = 0;
  for (DemoBurst* b : runtime.FindComponents<DemoBurst>()) bursts += b->bursts;
  int cheers = 0;
  for (DemoWalker* w : runtime.FindComponents<DemoWalker>()) cheers += w->cheers;
  rt::Log::Write("  particle bursts " + std::to_string(bursts) + ", worker cheered " + std::to_string(cheers) +
                 " times");
}
