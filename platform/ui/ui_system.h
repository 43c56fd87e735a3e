// The interface system: lays out the canvases, routes the pointer and the
// back key, and draws the interface over the world.
//
// Each frame, before anything else reads the interface, canvases are placed
// over the screen, safe areas applied and every rectangle put where its
// anchors say. Then the frame's pointer events (from the input queue, or
// pushed by tests through PointerDown / PointerMove / PointerUp) go to the
// element under the pointer: the topmost raycast target of the canvases
// (drawn last = on top, higher sort order first), else the world button
// nearest the pointer among those whose tap area holds it. Nothing takes a
// pointer over empty space.
//
// Escape (the phone's back button) runs the newest back handler whose owner
// is still alive and active; screens add one where "back" means something.
// What covers the whole game for a while (a full-screen ad, a loading cover)
// adds its handler above the screens': while it lives, Back is its alone.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/ref.h"
#include "platform/core/system.h"
#include "platform/ui/graphic.h"

namespace rt {

class Button;
class Canvas;
class Component;
class PointerHandler;
class RectTransform;
class RenderContext;
class Runtime;

// One call into the pointer or back path, as the input journal keeps it.
struct UiInput {
  enum Kind { Down, Move, Up, Scroll, Back };
  Kind kind = Down;
  Vec2 pixel;
  int id = 0;
  Vec2 amount;  // Scroll
};

class UiSystem : public System {
 public:
  explicit UiSystem(Runtime& runtime);
  ~UiSystem() override;

  // The runtime's interface system, added (and joined to the render system
  // and the input queue, when they are there) on first use.
  static UiSystem& Install(Runtime& runtime);

  void OnInput(Runtime& runtime) override;
  void OnLate(Runtime& runtime) override;
  void OnScreenUnloaded(Runtime& runtime) override;

  // --- layout
  void Layout();
  Vec2 screenSize() const;

  // --- camera: how output pixels map to world units (set from the render
  // system; without one, world units are pixels, y up from the bottom).
  void SetPixelToWorld(std::function<Vec2(Vec2)> pixelToWorld) { pixelToWorld_ = std::move(pixelToWorld); }
  bool hasCamera() const { return static_cast<bool>(pixelToWorld_); }
  Affine pixelToWorld() const;
  Vec2 PixelToWorld(Vec2 pixel) const { return pixelToWorld().Apply(pixel); }
  Vec2 WorldToPixel(Vec2 world) const { return pixelToWorld().Inverse().Apply(world); }
  static Affine OverlayPixelToWorld(Vec2 screen);

  // --- pointer
  void PointerDown(Vec2 pixel, int id = 0);
  void PointerMove(Vec2 pixel, int id = 0);
  void PointerUp(Vec2 pixel, int id = 0);
  void Scroll(Vec2 pixel, Vec2 amount);
  // The element a pointer going down at `pixel` would land on: a raycast
  // target of a canvas, else a world button. Null over nothing.
  Object* HitTest(Vec2 pixel);
  // Pixels the drag threshold stands for on the current screen.
  float dragThreshold() const;
  bool pointerHeld(int id = 0) const { return pointers_.count(id) > 0; }

  // --- journal
  // Sees every outermost call into PointerDown/Move/Up, Scroll and Back, with
  // where in the frame it came: 'i' the input step (the window's events),
  // 'u' later in a frame (autoplay's taps), 'b' between frames (tests).
  void SetInputRecorder(std::function<void(const UiInput&, char phase)> recorder) { recorder_ = std::move(recorder); }
  // Runs one call as it was made.
  void Apply(const UiInput& input);

  // --- back
  // `above`: taken before every handler added without it, whenever added.
  void AddBackHandler(const Living* owner, std::function<void()> handler, bool above = false);
  void RemoveBackHandlers(const Living* owner);
  // Runs the newest live handler; false when there is none.
  bool Back();

  // --- drawing
  // One element of the draw list, in drawing order.
  struct Element {
    Object* object = nullptr;
    RectTransform* rect = nullptr;
    Graphic* graphic = nullptr;       // null for elements that draw nothing
    bool raycast = false;             // takes the pointer
    bool clipped = false;
    Rect clip;                        // pixels, when clipped
    Affine layout;                    // the element's space to pixels as laid out (what the pointer meets)
    UiDrawState state;                // as drawn (a pressed button's look included)
  };
  std::vector<Element> DrawList();
  void Draw(RenderContext& ctx);

 private:
  struct Pointer {
    Vec2 press, last;
    Ref<Component> pressTarget;
    Ref<Component> dragTarget;
    bool dragging = false;
    bool hovering = false;
  };
  Component* HandlerFor(Object* hit, bool press) const;
  // The draw list of the current layout, kept until something may have moved.
  const std::vector<Element>& CachedList();
  void Collect(Object& o, const Affine& extra, Color tint, bool clipped, Rect clip, std::vector<Element>& out);
  void ReadInputQueue();
  void HookRenderer();

  Runtime& runtime_;
  std::function<Vec2(Vec2)> pixelToWorld_;
  std::map<int, Pointer> pointers_;
  struct BackHandler {
    RefBase owner;
    bool hasOwner;
    std::function<void()> run;
    bool above = false;
  };
  std::vector<BackHandler> back_;
  std::vector<Element> list_;
  bool listValid_ = false;
  // The list a window frame's rehearsal drew, drawn again by the frame's
  // real passes (nothing moves in between).
  std::vector<Element> rehearsed_;
  uint64_t rehearsedFrame_ = ~uint64_t{0};
  uint64_t laidOutFrame_ = ~uint64_t{0};  // the frame the late step laid out
  Living overlayOwner_;  // keeps the interface overlay registered while the system lives
  bool hooked_ = false;
  std::function<void(const UiInput&, char)> recorder_;
  int depth_ = 0;         // nesting of pointer calls (only the outermost is recorded)
  bool inInputStep_ = false;
  void Note(const UiInput& input);
  struct Depth {
    explicit Depth(int& d) : d_(d) { ++d_; }
    ~Depth() { --d_; }
    int& d_;
  };
};

// Test and autoplay helpers: a tap (press and release) at an output pixel,
// through the same routing as the mouse; returns the element that took it.
Object* TapAt(Runtime& runtime, Vec2 pixel);
// A tap on the centre of an element (hits whatever is on top there).
Object* TapOn(Runtime& runtime, const Object& element);
// A tap at a world point (a hole's button).
Object* TapWorld(Runtime& runtime, Vec2 world);
// The output pixel a tap on the element goes to (as TapOn taps it).
Vec2 TapPixelOf(Runtime& runtime, const Object& element);
// A tap (press and release) queued as the window's input for the next frame's
// input step, as a player's tap arrives; false when there is no input queue.
bool QueueTap(Runtime& runtime, Vec2 pixel);
// The button's click actions, as a tap on it would run them.
bool Click(Button& button);

}  // namespace rt
