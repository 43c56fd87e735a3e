/*
 * Runs the interface: it lays elements out, flattens them into a draw list, and turns pointer,
 * scroll and back input into handler calls. Input starts with a layout pass, then hit tests walk
 * the draw list backwards and climb the object tree for a component that takes the press or drag.
 * Drawing uses a list from the same tree walk, so what is painted last is also hit first. The
 * pointer map carries each press from down to up, and the cached list must be invalidated whenever
 * something may have moved. Taps for driving the interface from code go through the same entry
 * points.
 */
#include "platform/ui/ui_system.h"
#include "platform/ui/ui_lookup.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/runtime.h"
#include "platform/device/device.h"
#include "platform/render/input_events.h"
#include "platform/render/render_backend.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/pointer_handler.h"
#include "platform/ui/rect_mask.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/safe_area.h"
#include "platform/ui/ui_draw.h"
#include "platform/ui/ui_render_hook.h"

namespace rt {

namespace {

// Falls back as a whole unless the setting is an array of at least three entries. With exactly
// three the alpha is 1, not the fallback's alpha.
Color SettingColor(const Settings& s, const std::string& path, Color fallback) {
  const DataNode n = s.Node(path);
  if (!n.IsArray() || n.Size() < 3) return fallback;
  return {n.At(0).AsFloat(fallback.r), n.At(1).AsFloat(fallback.g), n.At(2).AsFloat(fallback.b),
          n.Size() > 3 ? n.At(3).AsFloat(fallback.a) : 1.0f};
}

// Scales by `s` about pixel point `c`, then shifts by `shift`.
Affine PressEffect(Vec2 c, float s, Vec2 shift) {
  Affine m;
  m.a = s;
  m.d = s;
  // Keeps `c` in place under the scale: with c = (100, 50), s = 0.95 and shift (0, 6), tx is 5 and
  // ty is 8.5, so the centre lands on (100, 56), moved by the shift alone.
  m.tx = c.x - s * c.x + shift.x;
  m.ty = c.y - s * c.y + shift.y;
  return m;
}

// Takes root canvases only; a nested canvas is reached when Collect walks down from its root.
std::vector<Canvas*> SortedCanvases(Runtime& runtime) {
  std::vector<Canvas*> canvases;
  for (Component* k : runtime.FindComponents<Component>())
    if (IsA<Canvas>(*k) && k->isActiveAndEnabled() && static_cast<Canvas*>(k)->isRoot())
      canvases.push_back(static_cast<Canvas*>(k));
  // Lowest sort order comes first and so is painted first. Equal orders fall back to the object's
  // serial, which keeps the result independent of the order components were found in.
  std::stable_sort(canvases.begin(), canvases.end(), [](const Canvas* a, const Canvas* b) {
    if (a->sortOrder != b->sortOrder) return a->sortOrder < b->sortOrder;
    return a->object().serial() < b->object().serial();
  });
  return canvases;
}

}  // namespace

UiSystem::UiSystem(Runtime& runtime) : runtime_(runtime) {}
UiSystem::~UiSystem() = default;

UiSystem& UiSystem::Install(Runtime& runtime) {
  UiSystem* ui = runtime.GetSystem<UiSystem>();
  if (!ui) ui = runtime.AddSystem(std::make_unique<UiSystem>(runtime));
  ui->HookRenderer();
  return *ui;
}

// Stays unhooked while there is no render system, so Install and OnInput can try again later. Once
// it succeeds, the flag prevents a second overlay.
void UiSystem::HookRenderer() {
  if (hooked_) return;
  hooked_ = HookUiToRenderer(runtime_, *this, overlayOwner_);
}

Vec2 UiSystem::screenSize() const { return Device::Of(runtime_).screenSize(); }

// One world unit per pixel with y flipped: on a screen 1080 high, pixel y 0 becomes world y 1080
// and pixel y 1080 becomes 0.
Affine UiSystem::OverlayPixelToWorld(Vec2 screen) {
  Affine m;
  m.d = -1;
  m.ty = screen.y;
  return m;
}

Affine UiSystem::pixelToWorld() const {
  const Vec2 screen = screenSize();
  // The size test also guards the divisions below against an empty screen.
  if (!pixelToWorld_ || screen.x <= 0 || screen.y <= 0) return OverlayPixelToWorld(screen);
  // A camera is a scale and a shift; fit it from three points across the screen.
  const Vec2 o = pixelToWorld_({0, 0});
  // World movement per pixel along x, measured across the full width; it fills the matrix column
  // a, c, and the y step fills b, d.
  const Vec2 x = (pixelToWorld_({screen.x, 0}) - o) / screen.x;
  const Vec2 y = (pixelToWorld_({0, screen.y}) - o) / screen.y;
  Affine m;
  m.a = x.x, m.c = x.y, m.b = y.x, m.d = y.y, m.tx = o.x, m.ty = o.y;
  return m;
}

// --- layout -----------------------------------------------------------------

void UiSystem::Layout() {
  // One pass over the live components, sorted by kind (no casts).
  std::vector<Canvas*> canvases;
  std::vector<SafeArea*> safeAreas;
  std::vector<RectTransform*> rects;
  for (Component* c : runtime_.FindComponents<Component>()) {
    if (IsA<RectTransform>(*c))
      rects.push_back(static_cast<RectTransform*>(c));
    else if (IsA<Canvas>(*c))
      canvases.push_back(static_cast<Canvas*>(c));
    else if (IsA<SafeArea>(*c))
      safeAreas.push_back(static_cast<SafeArea*>(c));
  }
  // The order matters: canvases are placed first, safe areas then set their anchors, and the
  // rectangles sync last so that they turn the settled anchors into positions.
  for (Canvas* c : canvases)
    if (c->isActiveAndEnabled()) c->Place();
  for (SafeArea* s : safeAreas)
    if (s->isActiveAndEnabled()) s->Apply();
  for (RectTransform* r : rects) r->Sync();
  // The cached list holds matrices and clips from before this pass, so the next hit test has to
  // rebuild it.
  listValid_ = false;
}

void UiSystem::OnInput(Runtime&) {
  // Retried here because the render system may be added after the interface was installed.
  HookRenderer();
  Layout();
  inInputStep_ = true;
  ReadInputQueue();
  inInputStep_ = false;
}

void UiSystem::Note(const UiInput& input) {
  // Notes just the outermost call. A PointerUp that runs PointerMove inside itself is one input;
  // recording both would apply the move twice on replay.
  if (!recorder_ || depth_ > 0) return;
  // 'i' marks input from the queue step, 'u' a call made elsewhere inside a frame, 'b' one made
  // between frames.
  recorder_(input, inInputStep_ ? 'i' : runtime_.inFrame() ? 'u' : 'b');
}

void UiSystem::Apply(const UiInput& input) {
  switch (input.kind) {
    case UiInput::Down: PointerDown(input.pixel, input.id); break;
    case UiInput::Move: PointerMove(input.pixel, input.id); break;
    case UiInput::Up: PointerUp(input.pixel, input.id); break;
    case UiInput::Scroll: Scroll(input.pixel, input.amount); break;
    case UiInput::Back: Back(); break;
  }
}

void UiSystem::OnLate(Runtime&) {
  Layout();
  // Lets the rehearsal in Draw skip a second layout in the same frame.
  laidOutFrame_ = runtime_.clock().frameCount;
}

// Drops held pointers without calling their handlers. A later move or release with the same id
// finds no entry and does nothing.
void UiSystem::OnScreenUnloaded(Runtime&) { pointers_.clear(); }

void UiSystem::ReadInputQueue() {
  const InputQueue* input = runtime_.GetSystem<InputQueue>();
  if (!input) return;
  for (const PointerEvent& e : input->pointers()) {
    switch (e.kind) {
      case PointerEvent::Down: PointerDown(e.pixel, e.id); break;
      case PointerEvent::Move: PointerMove(e.pixel, e.id); break;
      case PointerEvent::Up: PointerUp(e.pixel, e.id); break;
    }
  }
  for (const ScrollEvent& e : input->scrolls()) Scroll(e.pixel, {e.dx, e.dy});
  if (input->KeyPressed(Key::Escape)) Back();
}

// --- the draw list ------------------------------------------------------------

void UiSystem::Collect(Object& o, const Affine& extra, Color tint, bool clipped, Rect clip, std::vector<Element>& out) {
  if (!o.activeInHierarchy()) return;
  Affine effect = extra;
  RectTransform* rect = nullptr;
  Button* button = nullptr;
  Graphic* graphic = nullptr;
  RectMask* mask = nullptr;
  for (auto& c : o.components()) {
    if (c->removed()) continue;
    if (IsA<RectTransform>(*c)) {
      if (!rect) rect = static_cast<RectTransform*>(c.get());
    } else if (IsA<Button>(*c)) {
      if (!button) button = static_cast<Button*>(c.get());
    } else if (IsA<RectMask>(*c)) {
      if (!mask) mask = static_cast<RectMask*>(c.get());
    } else if (!graphic && c->isActiveAndEnabled()) {
      graphic = AsGraphic(c.get());
    }
  }
  if (rect) {
    if (const Button* b = button; b && b->isActiveAndEnabled()) {
      // Changes the local tint, so the label and icons below a disabled button are dimmed with it.
      if (!b->interactable) tint = Multiply(tint, SettingColor(runtime_.settings(), "ui.button.disabledTint", {0.72f, 0.72f, 0.72f, 0.75f}));
      if (b->pressAmount() > 0) {
        const float p = b->pressAmount();
        // Includes the effects of pressed ancestors, so the centre is where the button really
        // appears on screen.
        const Affine m = extra * rect->localToPixel();
        const Rect r = rect->rect();
        const Vec2 centre = m.Apply({r.x + r.w * 0.5f, r.y + r.h * 0.5f});
        // At half press with the default 0.95 the scale is 0.975; the default sink of 6 canvas
        // units gives 3, or 6 pixels at a canvas scale of 2.
        const float scale = 1 - (1 - runtime_.settings().Float("ui.button.pressScale", 0.95f)) * p;
        const Canvas* canvas = rect->canvas();
        const float unit = canvas ? canvas->scaleFactor() : 1.0f;  // pixels per canvas unit
        const float sink = runtime_.settings().Float("ui.button.pressSink", 6) * p * unit;
        effect = PressEffect(centre, scale, {0, sink}) * extra;
      }
    }
    Element e;
    e.object = &o;
    e.rect = rect;
    e.graphic = graphic;
    e.raycast = (e.graphic && e.graphic->raycastTarget) || (button && button->isActiveAndEnabled());
    e.clipped = clipped;
    e.clip = clip;
    // Kept free of the press effect for HitTest. Otherwise a button shrinking under a finger at
    // its edge would lose the hover and the click.
    e.layout = rect->localToPixel();
    e.state.localToPixel = effect * e.layout;
    e.state.rect = rect->rect();
    e.state.tint = tint;
    out.push_back(e);
    // Applied after the element is stored, so a mask clips its children and not its own graphic.
    // Nested masks narrow the clip to their overlap.
    if (mask && mask->isActiveAndEnabled()) {
      const Rect mine = mask->pixelClip();
      clip = clipped ? Intersect(clip, mine) : mine;
      clipped = true;
    }
  }
  for (size_t i = 0; i < o.childCount(); ++i) Collect(*o.child(i), effect, tint, clipped, clip, out);
}

std::vector<UiSystem::Element> UiSystem::DrawList() {
  std::vector<Element> out;
  for (Canvas* c : SortedCanvases(runtime_)) Collect(c->object(), Affine{}, Color{1, 1, 1, 1}, false, {}, out);
  return out;
}

void UiSystem::Draw(RenderContext& ctx) {
  const uint64_t frame = runtime_.clock().frameCount;
  // The rehearsal pass builds the list and keeps it; later passes of the same frame draw that same
  // list, so they match what was rehearsed. A draw with no rehearsal in its frame lays out afresh.
  if (ctx.backend().rehearsing()) {
    if (laidOutFrame_ != frame) Layout();  // laid out at the end of this frame's steps already
    rehearsed_ = DrawList();
    rehearsedFrame_ = frame;
    DrawUiList(ctx, rehearsed_);
    return;
  }
  if (rehearsedFrame_ == frame) {
    DrawUiList(ctx, rehearsed_);
    return;
  }
  rehearsed_.clear();
  Layout();
  DrawUiList(ctx, DrawList());
}

// --- pointer ------------------------------------------------------------------

float UiSystem::dragThreshold() const {
  // With the default fraction, a screen 1920 pixels high needs 19.2 pixels of travel. The floor of
  // one pixel keeps a motionless press from becoming a drag.
  return std::max(1.0f, runtime_.settings().Float("ui.dragThreshold", 0.01f) * screenSize().y);
}

const std::vector<UiSystem::Element>& UiSystem::CachedList() {
  if (!listValid_) {
    list_ = DrawList();
    listValid_ = true;
  }
  return list_;
}

Object* UiSystem::HitTest(Vec2 pixel) {
  const std::vector<Element>& list = CachedList();
  // Backwards, since the element drawn last lies on top.
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    if (!it->raycast) continue;
    if (it->clipped && !it->clip.Contains(pixel)) continue;
    const Affine& m = it->layout;
    // A zero determinant has no inverse to bring the pixel into the element's space.
    if (std::fabs(m.a * m.d - m.b * m.c) < 1e-12f) continue;  // squashed to nothing
    if (it->state.rect.Contains(m.Inverse().Apply(pixel))) return it->object;
  }
  // Reached when no canvas element was hit: the nearest button containing the world point wins,
  // and on equal distance the one with the higher serial.
  const Vec2 world = PixelToWorld(pixel);
  Button* best = nullptr;
  float bestDistance = std::numeric_limits<float>::max();
  for (Component* c : runtime_.FindComponents<Component>()) {
    if (!IsA<Button>(*c)) continue;
    Button* b = static_cast<Button*>(c);
    if (!b->isActiveAndEnabled() || !b->ContainsWorldPoint(world)) continue;
    const float d = b->WorldDistance(world);
    if (d < bestDistance || (d == bestDistance && best && b->object().serial() > best->object().serial())) {
      best = b;
      bestDistance = d;
    }
  }
  return best ? &best->object() : nullptr;
}

// Climbs from the hit object to its ancestors, so a press on a label reaches the button around it.
// Press and drag are looked up separately: a button in a scrolling list gets the press while the
// list gets the drag.
Component* UiSystem::HandlerFor(Object* hit, bool press) const {
  for (Object* o = hit; o; o = o->parent()) {
    for (auto& c : o->components()) {
      if (!c->isActiveAndEnabled()) continue;
      auto* h = AsPointerHandler(c.get());
      if (h && (press ? h->TakesPress() : h->TakesDrag())) return c.get();
    }
  }
  return nullptr;
}

namespace {
PointerHandler* AsHandler(const Ref<Component>& c) { return AsPointerHandler(c.get()); }
}  // namespace

void UiSystem::PointerDown(Vec2 pixel, int id) {
  Note({UiInput::Down, pixel, id, {}});
  Depth depth(depth_);
  listValid_ = false;
  if (pointers_.count(id)) PointerUp(pixel, id);  // a lost release
  Pointer p;
  p.press = p.last = pixel;
  Object* hit = HitTest(pixel);
  p.pressTarget = HandlerFor(hit, true);
  p.dragTarget = HandlerFor(hit, false);
  p.hovering = true;
  // Stored before the handler runs, so input the handler itself sends for this id finds the
  // pointer.
  pointers_[id] = p;
  if (PointerHandler* h = AsHandler(p.pressTarget)) h->OnPointerDown({id, pixel, pixel, {}});
}

void UiSystem::PointerMove(Vec2 pixel, int id) {
  Note({UiInput::Move, pixel, id, {}});
  Depth depth(depth_);
  listValid_ = false;
  auto it = pointers_.find(id);
  if (it == pointers_.end()) return;
  Pointer& p = it->second;
  // Built before `last` is overwritten, because the step is measured from the previous position.
  const PointerData data{id, pixel, p.press, pixel - p.last};
  p.last = pixel;
  if (!p.dragging && AsHandler(p.dragTarget) && Distance(pixel, p.press) >= dragThreshold()) {
    p.dragging = true;
    if (p.pressTarget.get() != p.dragTarget.get()) {
      // The list takes the finger: the button it started on is not clicked.
      if (PointerHandler* h = AsHandler(p.pressTarget)) h->OnPointerUp(data);
      p.pressTarget = nullptr;
    }
    // Begins at the press point, and OnDrag follows at once with the current pixel, so the travel
    // spent reaching the threshold is not lost.
    AsHandler(p.dragTarget)->OnBeginDrag({id, p.press, p.press, {}});
  }
  if (p.dragging) {
    if (PointerHandler* h = AsHandler(p.dragTarget)) h->OnDrag(data);
    listValid_ = false;  // the drag moved things
  }
  if (PointerHandler* h = AsHandler(p.pressTarget)) {
    const bool over = HandlerFor(HitTest(pixel), true) == p.pressTarget.get();
    if (over != p.hovering) {
      p.hovering = over;
      h->OnPressHover(over);
    }
  }
}

void UiSystem::PointerUp(Vec2 pixel, int id) {
  Note({UiInput::Up, pixel, id, {}});
  Depth depth(depth_);
  listValid_ = false;
  auto it = pointers_.find(id);
  if (it == pointers_.end()) return;
  // A release at a new position is first played as a move, so drag and hover are up to date before
  // the click is decided.
  if (!(pixel == it->second.last)) PointerMove(pixel, id);
  // Looked up again because handlers run by the move may have removed the pointer.
  it = pointers_.find(id);
  if (it == pointers_.end()) return;
  Pointer p = it->second;
  // Copied and erased before any handler runs, so a handler can clear the pointers or start a new
  // press with this id.
  pointers_.erase(it);
  const PointerData data{id, pixel, p.press, {}};
  if (PointerHandler* h = AsHandler(p.pressTarget)) {
    // Decided before OnPointerUp, whose handler may move or hide the target.
    const bool over = HandlerFor(HitTest(pixel), true) == p.pressTarget.get();
    h->OnPointerUp(data);
    if (over) h->OnPointerClick(data);
    listValid_ = false;
  }
  if (p.dragging)
    if (PointerHandler* h = AsHandler(p.dragTarget)) h->OnEndDrag(data);
}

void UiSystem::Scroll(Vec2 pixel, Vec2 amount) {
  Note({UiInput::Scroll, pixel, 0, amount});
  Depth depth(depth_);
  listValid_ = false;
  // The closest active component that takes scrolling gets the wheel, and the search ends there.
  for (Object* o = HitTest(pixel); o; o = o->parent())
    for (auto& c : o->components()) {
      auto* h = AsPointerHandler(c.get());
      if (h && c->isActiveAndEnabled() && h->TakesScroll()) {
        h->OnScroll({0, pixel, pixel, {}}, amount);
        return;
      }
    }
}

// --- back ---------------------------------------------------------------------

void UiSystem::AddBackHandler(const Living* owner, std::function<void()> handler, bool above) {
  // Whether an owner was given is stored separately, since an owner that has died and no owner at
  // all both read as null later. Back drops the first kind and keeps the second.
  back_.push_back({RefBase(owner), owner != nullptr, std::move(handler), above});
}

void UiSystem::RemoveBackHandlers(const Living* owner) {
  const RefBase target(owner);
  std::erase_if(back_, [&](const BackHandler& b) { return b.hasOwner && b.owner.SameAs(target); });
}

bool UiSystem::Back() {
  Note({UiInput::Back, {}, 0, {}});
  Depth depth(depth_);
  std::erase_if(back_, [](const BackHandler& b) { return b.hasOwner && !b.owner.living(); });
  // Handlers marked `above` go first, and within each group the newest wins: after adding A, B
  // (above) and C, the order is B, C, A. Those with an inactive owner are passed over but stay
  // registered.
  for (const bool above : {true, false})
    for (auto it = back_.rbegin(); it != back_.rend(); ++it) {
      if (it->above != above) continue;
      if (it->hasOwner) {
        const auto* c = dynamic_cast<const Component*>(it->owner.living());
        const auto* o = dynamic_cast<const Object*>(it->owner.living());
        if ((c && !c->isActiveAndEnabled()) || (o && !o->activeInHierarchy())) continue;
      }
      auto run = it->run;  // the handler may add or remove handlers
      run();
      return true;
    }
  return false;
}

// --- helpers ------------------------------------------------------------------

Object* TapAt(Runtime& runtime, Vec2 pixel) {
  UiSystem& ui = UiSystem::Install(runtime);
  ui.Layout();
  // Taken before the press, because the handlers may change what lies under the pixel.
  Object* hit = ui.HitTest(pixel);
  ui.PointerDown(pixel, 0);
  ui.PointerUp(pixel, 0);
  return hit;
}

Vec2 TapPixelOf(Runtime& runtime, const Object& element) {
  UiSystem& ui = UiSystem::Install(runtime);
  ui.Layout();
  // An element on a canvas is tapped at the centre of its pixel bounds; anything else at its world
  // point, shifted by the button's offset if it has one.
  if (const auto* r = element.GetComponent<RectTransform>(); r && r->canvas()) {
    const Rect b = r->pixelBounds();
    return {b.x + b.w * 0.5f, b.y + b.h * 0.5f};
  }
  const Button* b = element.GetComponent<Button>();
  return ui.WorldToPixel(b ? element.TransformPoint(b->worldOffset) : element.position().xy());
}

Object* TapOn(Runtime& runtime, const Object& element) { return TapAt(runtime, TapPixelOf(runtime, element)); }

Object* TapWorld(Runtime& runtime, Vec2 world) {
  UiSystem& ui = UiSystem::Install(runtime);
  return TapAt(runtime, ui.WorldToPixel(world));
}

// Unlike TapAt, nothing happens yet: both events wait in the queue until the input step reads
// them. Returns false when the runtime has no input queue.
bool QueueTap(Runtime& runtime, Vec2 pixel) {
  InputQueue* input = runtime.GetSystem<InputQueue>();
  if (!input) return false;
  input->Push(PointerEvent{PointerEvent::Down, pixel, 0});
  input->Push(PointerEvent{PointerEvent::Up, pixel, 0});
  return true;
}

bool Click(Button& button) { return button.Click(); }

}  // namespace rt
