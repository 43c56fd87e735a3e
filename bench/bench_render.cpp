// Drawing a gameplay-sized scene to a 1080 x 1920 offscreen target: 200
// sprites (background, board, 40 board holes, 14 plates on their own layers
// with 40 masked holes and their rims, screws, sparks) and 60 interface
// elements (buttons, icons, text with colour runs, panels).
//
//   BM_RenderSystemScene  the render system: sorting, transforms, texture
//                         cache, mask layers, overlays, a runtime frame
//   BM_BareSdlScene       the same textures at the same places with plain
//                         SDL_RenderCopyEx calls in draw order (no masking:
//                         the plates are drawn without holes)
//
// Both run on the same renderer in one process. Run from a release build:
//   build/release/bench/bench_render
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/headless_driver.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/runtime.h"
#include "platform/render/render_backend.h"
#include "platform/render/render_system.h"
#include "platform/render/sprite_mask.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/texture_cache.h"

namespace {

// Builds one scene in two forms and times each, alone and in turn. While Build creates the
// runtime's objects it also appends a matching entry to the list named bare, using textures from
// the same cache, so the order of creation is the bare version's draw order and has to follow the
// sorting layers. The driver's frames go through the runtime, while BareFrame only walks that
// list. The benchmarks share a single static Scene, so whatever one of them changes must be put
// back before the next.
constexpr int kWidth = 1080, kHeight = 1920;
constexpr float kPpu = 100;  // camera height 19.2 on 1920 px

// One draw of the bare version: what the scene asks for, in draw order.
struct BareDraw {
  // Null means a plain rectangle filled with the tint.
  rt::TextureRef texture;
  SDL_FRect dst;
  // Degrees, clockwise as SDL counts them, so scene rotations are negated on the way in.
  double angle;
  rt::Color tint;
};

// Converts a centre and size in world units, y up, to a pixel rectangle given by its top left
// corner, y down. A 0.96 square at (-3.6, 4.55) becomes 96 x 96 pixels at x = 540 - 360 - 48 = 132
// and y = 960 - 455 - 48 = 457.
SDL_FRect WorldRect(rt::Vec2 centre, rt::Vec2 size) {
  const float w = size.x * kPpu, h = size.y * kPpu;
  return {kWidth / 2.0f + centre.x * kPpu - w / 2, kHeight / 2.0f - centre.y * kPpu - h / 2, w, h};
}

class Scene {
 public:
  Scene() {
    rt::Log::SetConsole(false);
    rt::RuntimeConfig config;
    std::string layers = R"("Background", "Default", "Board", "BoardItems")";
    // One sorting layer per plate, named as Build names them. They sit between BoardItems and
    // Screws, so plates cover the holes and screws cover the plates. A fifteenth plate would need
    // a name added here.
    for (int i = 1; i <= 14; ++i) layers += ", \"Layer" + std::to_string(i) + "\"";
    layers += R"(, "Screws", "Effects")";
    // The camera height and kPpu belong together: 1920 px / 19.2 = 100. Changing one alone would
    // make the two versions draw at different sizes.
    config.settings.MergeText(R"({"render": {"camera": {"height": 19.2}, "sortingLayers": [)" + layers + "]}}");
    runtime = std::make_unique<rt::Runtime>(std::move(config));
    rt::DisplayOptions d;
    d.headless = true;
    d.width = kWidth;
    d.height = kHeight;
    std::string error;
    render = runtime->AddSystem(rt::RenderSystem::Create(runtime->settings(), d, &error));
    // Without a renderer the scene stays empty and driver stays null, so each benchmark tests
    // render before it touches anything else.
    if (!render) return;
    driver = std::make_unique<rt::HeadlessDriver>(*runtime);
    Build();
    driver->Frame();  // rasterises everything once
  }

  void BareFrame() {
    SDL_Renderer* r = render->backend().renderer();
    // The target is renderer state that outlasts a frame, so it is set back to the default one
    // before clearing.
    SDL_SetRenderTarget(r, nullptr);
    SDL_SetRenderDrawColor(r, 20, 24, 36, 255);
    SDL_RenderClear(r);
    for (const BareDraw& b : bare) {
      if (!b.texture) {
        // The interface panels have an alpha of 0.2 and would cover what lies below them without
        // blending.
        SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(r, Byte(b.tint.r), Byte(b.tint.g), Byte(b.tint.b), Byte(b.tint.a));
        SDL_RenderFillRectF(r, &b.dst);
        continue;
      }
      SDL_Texture* t = b.texture->sdl();
      // Colour and alpha modulation stay on the texture after a draw, and entries can share a
      // texture, so both are set for every draw, even when the tint is white.
      SDL_SetTextureColorMod(t, Byte(b.tint.r), Byte(b.tint.g), Byte(b.tint.b));
      SDL_SetTextureAlphaMod(t, Byte(b.tint.a));
      // The null centre makes SDL turn the picture about the middle of dst, which is why entries
      // are placed by their texture's centre.
      SDL_RenderCopyExF(r, t, nullptr, &b.dst, b.angle, nullptr, SDL_FLIP_NONE);
    }
    // SDL may batch the draws until now, so presenting belongs inside the measured frame.
    SDL_RenderPresent(r);
  }

  // Members are destroyed in reverse order: the texture references in bare and the driver, which
  // was built on the runtime, go before the runtime itself.
  std::unique_ptr<rt::Runtime> runtime;
  rt::RenderSystem* render = nullptr;
  std::unique_ptr<rt::HeadlessDriver> driver;
  std::vector<BareDraw> bare;
  int uiElements = 0;

 private:
  // Clamps to 0..1 and rounds to the nearest step: 0.92 gives 234.6, so 235.
  static Uint8 Byte(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); }

  // Creates the sprite object and its bare twin together. With a parent, the position is local to
  // it, and the caller must also pass worldAt, since the bare entry has no hierarchy; left out,
  // the twin would land at the screen's centre.
  rt::SpriteRenderer* Sprite(const std::string& file, rt::Vec2 at, rt::Vec2 size, const std::string& layer,
                             int order = 0, float rotation = 0, rt::Object* parent = nullptr, rt::Vec2 worldAt = {}) {
    rt::Object* o = runtime->CreateObject(file, parent);
    o->SetLocalPosition({at.x, at.y, 0});
    o->SetLocalRotation(rotation);
    auto* r = o->AddComponent<rt::SpriteRenderer>([&](rt::SpriteRenderer& s) {
      s.sprite = rt::Sprite::FromFile(file, size);
      s.sortingLayerName = layer;
      s.sortingOrder = order;
    });
    const rt::Vec2 w = parent ? worldAt : at;
    bare.push_back({cache().File(file, static_cast<int>(size.x * kPpu), static_cast<int>(size.y * kPpu)),
                    WorldRect(w, size), -rotation, {1, 1, 1, 1}});
    return r;
  }

  rt::TextureCache& cache() { return render->backend().textures(); }

  void Build() {
    // A constant start value, so the sparks are scattered alike in every run.
    rt::Random rnd(7);
    Sprite("art/bg_sky.svg", {0, 0}, {10.8f, 19.2f}, "Background");
    Sprite("art/board_slate.svg", {0, 0}, {9.6f, 11.52f}, "Board");
    // Centres the 5 x 8 grid on the origin: x runs from -3.6 to 3.6, y from 4.55 down to -4.55.
    auto hole = [](int col, int row) { return rt::Vec2{-3.6f + 1.8f * static_cast<float>(col), 4.55f - 1.3f * static_cast<float>(row)}; };
    for (int row = 0; row < 8; ++row)
      for (int col = 0; col < 5; ++col) Sprite("art/hole.svg", hole(col, row), {0.96f, 0.96f}, "BoardItems");

    // 8 bars across three holes of a row and 6 down two or three holes of a
    // column: 14 plates, 40 holes, each plate on its own layer.
    struct PlateSpec {
      int col, row, holes;
      bool across;
      float tilt;
    };
    std::vector<PlateSpec> plates;
    // Even rows start at column 0 and odd ones at column 2, so the bars alternate sides; rows 3
    // and 7 are tilted. This gives 8 x 3 = 24 holes.
    for (int row = 0; row < 8; ++row) plates.push_back({row % 2 ? 2 : 0, row, 3, true, row % 4 == 3 ? 8.0f : 0.0f});
    // Four plates with three holes and two with two give the other 16. The first three start at
    // row 0, the rest at row 4, so the longest ends at row 6.
    for (int i = 0; i < 6; ++i) plates.push_back({i % 5, i < 3 ? 0 : 4, i < 4 ? 3 : 2, false, i == 5 ? -6.0f : 0.0f});
    int layer = 1;
    const rt::Color colours[] = {rt::Color::FromHex(0x56b4e9, 0.92f), rt::Color::FromHex(0xe69f00, 0.92f),
                                 rt::Color::FromHex(0x009e73, 0.92f), rt::Color::FromHex(0xcc79a7, 0.92f)};
    for (const PlateSpec& p : plates) {
      const std::string name = "Layer" + std::to_string(layer);
      // Distance between the outer hole centres: 3.6 for three across, 2.6 for three down, 1.3 for
      // two down. The bar is 1.1 longer, which leaves 0.55 beyond each end hole.
      const float span = (p.across ? 1.8f : 1.3f) * static_cast<float>(p.holes - 1);
      const rt::Vec2 first = hole(p.col, p.row);
      const rt::Vec2 centre = p.across ? first + rt::Vec2{span / 2, 0} : first - rt::Vec2{0, span / 2};
      const rt::ShapeArt art = rt::BarShape(span + 1.1f, 1.1f, {}, 0.4f);
      rt::Object* plate = runtime->CreateObject("Plate");
      plate->SetLocalPosition({centre.x, centre.y, 0});
      // Every bar is modelled lying along its local x axis; those that run down a column are
      // turned by 90 degrees.
      plate->SetLocalRotation((p.across ? 0 : 90) + p.tilt);
      const rt::Color tint = colours[layer % 4];
      plate->AddComponent<rt::SpriteRenderer>([&](rt::SpriteRenderer& s) {
        s.sprite = rt::Sprite::FromShape(art);
        s.color = tint;
        s.sortingLayerName = name;
        // Lets the masks added below cut holes in the plate. The rims do not set this.
        s.maskInteraction = rt::MaskInteraction::VisibleOutsideMask;
      });
      const rt::Rect b = art.Bounds();
      const rt::Vec2 offset{(b.x + b.w / 2), (b.y + b.h / 2)};  // the shadow shifts the texture's centre
      bare.push_back({cache().Shape(art, art.Key(), static_cast<int>(b.w * kPpu), static_cast<int>(b.h * kPpu)),
                      WorldRect(plate->TransformPoint(offset), {b.w, b.h}), -plate->localRotation(), tint});
      for (int h = 0; h < p.holes; ++h) {
        // Holes are spaced evenly about the plate's middle, so after the quarter turn it does not
        // matter which end h = 0 falls on.
        const rt::Vec2 local{-span / 2 + (p.across ? 1.8f : 1.3f) * static_cast<float>(h), 0};
        rt::SpriteRenderer* rim =
            Sprite("art/hole_rim.svg", local, {0.96f, 0.96f}, name, 5, 0, plate, plate->TransformPoint(local));
        // Relies on Sprite having just appended the rim's entry; nothing may be pushed to bare in
        // between.
        bare.back().angle = -plate->localRotation();  // the rim turns with its plate, as ours does
        rim->object().AddComponent<rt::SpriteMask>([&](rt::SpriteMask& m) {
          m.sprite = rt::Sprite::Disc(0.43f);
          // Both ends of the mask's range name this plate's own layer, so it does not cut the
          // plates above or below.
          m.backSortingLayerName = m.frontSortingLayerName = name;
          m.backSortingOrder = 0;
          m.frontSortingOrder = 5;
        });
      }
      ++layer;
    }
    for (int i = 0; i < 30; ++i) Sprite("art/screw_steel_down.svg", hole(i % 5, (i / 5) % 8), {0.9f, 0.9f}, "Screws");
    // Sparks and dust to reach 200 sprites.
    const int sparks = 200 - static_cast<int>(bare.size());
    for (int i = 0; i < sparks; ++i)
      Sprite(i % 3 ? "art/spark.svg" : "art/dust.svg", {rnd.Range(-5.0f, 5.0f), rnd.Range(-8.0f, 8.0f)},
             {0.4f, 0.4f}, "Effects", 0, rnd.Range(0.0f, 360.0f));

    // 60 interface elements in one overlay: buttons, icons, text, panels.
    struct Ui {
      enum Kind { Texture, Text, Fill } kind;
      rt::TextureRef texture;
      rt::Rect rect;
      std::string text;
      rt::Color colour;
    };
    // Shared, because the overlay callback still reads the list after Build has returned.
    auto ui = std::make_shared<std::vector<Ui>>();
    rt::RenderContext& ctx = render->context();
    rt::TextStyle style;
    style.sizePx = 56;
    style.outlinePx = 3;
    for (int i = 0; i < 24; ++i) {
      // Three columns, eight rows: i = 4 is column 1, row 1, at (380, 1480).
      const rt::Rect r{40.0f + static_cast<float>(i % 3) * 340, 1420.0f + static_cast<float>(i / 3) * 60, 320, 128};
      ui->push_back({Ui::Texture, ctx.LoadTexture(i % 2 ? "art/button_green.svg" : "art/button_blue.svg", 320, 128), r});
    }
    const char* icons[] = {"art/icon_bomb.svg", "art/icon_screw.svg", "art/icon_plate.svg", "art/icon_timer.svg"};
    for (int i = 0; i < 12; ++i)
      ui->push_back({Ui::Texture, ctx.LoadTexture(icons[i % 4], 96, 96),
                     {60.0f + static_cast<float>(i) * 82, 1300, 96, 96}});
    for (int i = 0; i < 14; ++i)
      ui->push_back({Ui::Text, nullptr, {40.0f + static_cast<float>(i % 2) * 520, 60.0f + static_cast<float>(i / 2) * 70, 480, 70},
                     i ? "x" + std::to_string(i) + " <color=#ffd23f>" + std::to_string(100 * i) + "</color>" : "LEVEL 12",
                     {1, 1, 1, 1}});
    // Last in the list, so these translucent strips are drawn over the buttons. They bring the
    // total to 24 + 12 + 14 + 10 = 60.
    for (int i = 0; i < 10; ++i)
      ui->push_back({Ui::Fill, nullptr, {0, 1200.0f + static_cast<float>(i) * 70, 1080, 60}, "", {0, 0, 0, 0.2f}});
    uiElements = static_cast<int>(ui->size());
    rt::Object* canvas = runtime->CreateObject("Canvas");
    render->AddOverlay(canvas, [ui, style](rt::RenderContext& c) {
      for (const Ui& e : *ui) {
        if (e.kind == Ui::Texture) c.DrawTexture(e.texture.get(), {}, e.rect);
        else if (e.kind == Ui::Text) c.DrawText(e.text, e.rect, style);
        else c.FillRect(e.rect, e.colour);
      }
    });
    // The bare version draws the same interface: textures, baked text, rectangles.
    for (const Ui& e : *ui) {
      if (e.kind == Ui::Fill) {
        bare.push_back({nullptr, {e.rect.x, e.rect.y, e.rect.w, e.rect.h}, 0, e.colour});
        continue;
      }
      // Text is drawn at its texture's own size and centred in its rectangle: a 200 x 60 texture
      // in a 480 x 70 box at (40, 60) goes to (180, 65).
      rt::TextureRef t = e.kind == Ui::Texture ? e.texture : ctx.TextTexture(e.text, style);
      const float w = static_cast<float>(t->width()), h = static_cast<float>(t->height());
      const SDL_FRect d = e.kind == Ui::Texture ? SDL_FRect{e.rect.x, e.rect.y, e.rect.w, e.rect.h}
                                                : SDL_FRect{e.rect.x + (e.rect.w - w) / 2, e.rect.y + (e.rect.h - h) / 2, w, h};
      bare.push_back({t, d, 0, {1, 1, 1, 1}});
    }
  }
};

// Built on the first call and kept until the program ends, because the library may call a
// benchmark function several times while it settles on an iteration count. A failed setup is kept
// as well, so every benchmark then reports it.
Scene& TheScene() {
  static Scene scene;
  return scene;
}

// The same scene with the masks switched off (what masking costs).
void BM_RenderSystemSceneNoMasks(benchmark::State& state) {
  Scene& s = TheScene();
  if (!s.render) {
    state.SkipWithError("no renderer");
    return;
  }
  auto masks = s.runtime->FindComponents<rt::SpriteMask>();
  for (rt::SpriteMask* m : masks) m->SetEnabled(false);
  for (auto _ : state) s.driver->Frame();
  // Restores the shared scene for the benchmarks that follow. No frame runs before the stats are
  // read below, so they still describe an unmasked one.
  for (rt::SpriteMask* m : masks) m->SetEnabled(true);
  state.counters["maskedRuns"] = s.render->stats().maskedGroups;
}
BENCHMARK(BM_RenderSystemSceneNoMasks)->Unit(benchmark::kMillisecond);

void BM_RenderSystemScene(benchmark::State& state) {
  Scene& s = TheScene();
  if (!s.render) {
    state.SkipWithError("no renderer");
    return;
  }
  const int before = s.render->backend().textures().rasterised();
  for (auto _ : state) s.driver->Frame();
  const rt::RenderSystem::Stats& st = s.render->stats();
  // Textures rasterised during the whole loop, not per frame. The scene's constructor has already
  // drawn one frame, so anything above zero means the cache is doing work again.
  state.counters["rasterised"] = s.render->backend().textures().rasterised() - before;
  state.counters["sprites"] = st.sprites;
  state.counters["maskedRuns"] = st.maskedGroups;
  state.counters["uiElements"] = s.uiElements;
}
BENCHMARK(BM_RenderSystemScene)->Unit(benchmark::kMillisecond);

void BM_BareSdlScene(benchmark::State& state) {
  Scene& s = TheScene();
  if (!s.render) {
    state.SkipWithError("no renderer");
    return;
  }
  for (auto _ : state) s.BareFrame();
  // 200 sprites and 60 interface elements make 260.
  state.counters["draws"] = static_cast<double>(s.bare.size());
}
BENCHMARK(BM_BareSdlScene)->Unit(benchmark::kMillisecond);

// Both, frame for frame in turn, so a busy machine slows both alike; the
// counters give each one's mean frame time and their ratio.
void BM_SystemOverBareInterleaved(benchmark::State& state) {
  Scene& s = TheScene();
  if (!s.render) {
    state.SkipWithError("no renderer");
    return;
  }
  using Clock = std::chrono::steady_clock;
  // The library's own time for this benchmark covers both frames together, so each side is summed
  // separately here. Sharing t1 leaves no gap between the two spans.
  Clock::duration system{}, bare{};
  for (auto _ : state) {
    const auto t0 = Clock::now();
    s.driver->Frame();
    const auto t1 = Clock::now();
    s.BareFrame();
    const auto t2 = Clock::now();
    system += t1 - t0;
    bare += t2 - t1;
  }
  const double n = static_cast<double>(state.iterations());
  const double sys = std::chrono::duration<double, std::milli>(system).count() / n;
  const double raw = std::chrono::duration<double, std::milli>(bare).count() / n;
  state.counters["system_ms"] = sys;
  state.counters["bare_ms"] = raw;
  // Reports 0 instead of dividing by a zero time.
  state.counters["ratio"] = raw > 0 ? sys / raw : 0;
}
BENCHMARK(BM_SystemOverBareInterleaved)->Unit(benchmark::kMillisecond)->MinTime(2);

}  // namespace

BENCHMARK_MAIN();
