/*
 * Registers a screen with a row of spinners and logs what each has done. Every spinner starts a
 * routine, a delayed call and a rise tween in OnStart and turns itself in OnUpdate; its public
 * counters and flags record the progress that ReportDemo reads.
 */
#include "game/shell/demo_screen.h"

#include <string>

#include "platform/core/log.h"
#include "platform/core/runtime.h"

namespace {

class DemoSpinner : public rt::ComponentOf<DemoSpinner> {
 public:
  int frames = 0;
  int routineSteps = 0;
  bool delayedRan = false;
  bool tweenDone = false;

  void OnStart() override {
    StartRoutine(Beat());
    Invoke("Hello", 1.0f, [this] { delayedRan = true; });
    // The tween's target takes x from the current position, so the spinner must be placed before
    // it starts.
    runtime().tweens().Move(object(), {object().position().x, 5, 0}, 2.0f).SetEase(rt::Ease::OutBack).OnComplete([this] {
      tweenDone = true;
    });
  }
  void OnUpdate() override {
    ++frames;
    // Scaling by the frame time keeps the turn at 90 degrees per second at any frame rate: a 0.02
    // s frame adds 1.8 degrees.
    object().SetLocalRotation(object().localRotation() + 90.0f * time().deltaTime);
  }

 private:
  // The loop has no end of its own; the wait in each pass hands control back to the frame loop.
  rt::Routine Beat() {
    for (;;) {
      co_await rt::WaitSeconds{0.5f};
      ++routineSteps;
    }
  }
};

}  // namespace

void RegisterDemoScreen(rt::Runtime& runtime) {
  runtime.RegisterScreen("Demo", 0, [](rt::Runtime& rt) {
    const int n = rt.settings().Int("demo.spinners", 3);
    for (int i = 0; i < n; ++i) {
      rt::Object* o = rt.CreateObject("Spinner" + std::to_string(i + 1));
      o->SetLocalPosition({i * 2.0f, 0, 0});
      o->AddComponent<DemoSpinner>();
    }
  });
}

void ReportDemo(rt::Runtime& runtime) {
  const rt::Clock& c = runtime.clock();
  rt::Log::Write("Demo: " + std::to_string(c.frameCount) + " frames, " + std::to_string(c.time) +
                 " s of game time on screen '" + runtime.screenName() + "'");
  for (DemoSpinner* s : runtime.FindComponents<DemoSpinner>()) {
    const rt::Object& o = s->object();
    rt::Log::Write("  " + o.name() + ": " + std::to_string(s->frames) + " updates, turned to " +
                   std::to_string(static_cast<int>(o.localRotation())) + " deg, routine beat " +
                   std::to_string(s->routineSteps) + " times, delayed call " + (s->delayedRan ? "ran" : "pending") +
                   ", rise tween " + (s->tweenDone ? "finished at y = " + std::to_string(o.position().y) : "running"));
  }
}
