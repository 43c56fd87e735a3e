/*
 * Drives a runtime frame by frame and checks what has happened by a given moment to waits, delayed
 * calls, tweens, event listeners and holds on game time. The fixture supplies the runtime and a
 * driver that moves it on by 1/60 s a frame. Work is set up first, either directly or in a
 * component's OnStart, which needs a frame to run; the driver then advances, and counters or flags
 * written by the callbacks are compared. Several expected values therefore depend on exactly how
 * many frames have gone by, so adding or removing a Frame() call shifts them.
 */
#include <cmath>

#include "core_fixture.h"
#include "platform/core/event.h"
#include "platform/core/time_hold.h"

namespace {

// Waits of every kind, counting how far each got.
class Waiter : public rt::ComponentOf<Waiter> {
 public:
  int gameSteps = 0, realSteps = 0, frames = 0;
  bool invoked = false;
  // Both read and written by the tween through the two lambdas in OnStart, so it holds the tween's
  // current value at any frame.
  float tweenValue = 0;
  bool tweenDone = false;

  // Starts every wait in the same frame, so the counters can be compared against one common
  // starting moment.
  void OnStart() override {
    StartRoutine(GameWait());
    StartRoutine(RealWait());
    StartRoutine(FrameWait());
    Invoke("Ping", 0.5f, [this] { invoked = true; });
    runtime()
        .tweens()
        .Value(*this, [this] { return tweenValue; }, [this](float v) { tweenValue = v; }, 1.0f, 0.5f)
        .SetEase(rt::Ease::Linear)
        .OnComplete([this] { tweenDone = true; });
  }

 private:
  rt::Routine GameWait() {
    for (;;) {
      co_await rt::WaitSeconds{0.25f};
      ++gameSteps;
    }
  }
  rt::Routine RealWait() {
    for (;;) {
      co_await rt::WaitRealSeconds{0.25f};
      ++realSteps;
    }
  }
  rt::Routine FrameWait() {
    for (;;) {
      co_await rt::NextFrame{};
      ++frames;
    }
  }
};

TEST_F(CoreTest, TimeScaleZeroFreezesGameTimeWhileRealTimeWaitsGoOn) {
  Waiter* w = runtime.CreateObject("W")->AddComponent<Waiter>();
  driver.Frame();  // starts; the tween has taken its first step
  // The first step may already have moved the value off 0, so the freeze is checked against this
  // snapshot.
  const float tweenBefore = w->tweenValue;
  runtime.SetTimeScale(0);
  driver.RunFor(1.0f);
  EXPECT_EQ(w->gameSteps, 0);
  EXPECT_FALSE(w->invoked);
  EXPECT_EQ(w->tweenValue, tweenBefore);
  // One real second holds four waits of 0.25 s, although game time stands still.
  EXPECT_EQ(w->realSteps, 4);
  EXPECT_EQ(w->frames, 60);  // frame waits follow frames, not game time
  runtime.SetTimeScale(1);
  // Game waits resume at 0.25 s and 0.5 s, and the third would need 0.75 s, hence 2 steps. The
  // call and the tween both take 0.5 s; the extra 0.05 s is room for whole frames.
  driver.RunFor(0.55f);
  EXPECT_EQ(w->gameSteps, 2);
  EXPECT_TRUE(w->invoked);
  EXPECT_TRUE(w->tweenDone);
  EXPECT_FLOAT_EQ(w->tweenValue, 1.0f);
}

// Holds on game time: each holder lets go of its own only; game time runs at
// the set speed once none is left, whatever order they came and went in; a
// hold goes with its owner, and a copied holder holds nothing.
TEST_F(CoreTest, GameTimeRunsAtItsSpeedOnceTheLastHoldIsReleased) {
  struct Holder : rt::ComponentOf<Holder> {
    rt::TimeHold hold;
  };
  runtime.SetTimeScale(0.5f);
  // Both passes share one runtime, so each must end with no hold left or the next would start
  // frozen.
  for (const bool firstGoesFirst : {true, false}) {
    SCOPED_TRACE(firstGoesFirst ? "first in, first out" : "last in, first out");
    rt::TimeHold a, b;
    a.Take(runtime, "a");
    b.Take(runtime, "b");
    a.Take(runtime, "a again");  // already held: nothing more
    EXPECT_EQ(runtime.clock().timeScale, 0.0f);
    // The second Take on a neither adds an entry nor renames the first one.
    EXPECT_EQ(runtime.timeHolds()->holders(), (std::vector<std::string>{"a", "b"}));
    (firstGoesFirst ? a : b).Release();
    (firstGoesFirst ? a : b).Release();  // twice: still only its own
    EXPECT_EQ(runtime.clock().timeScale, 0.0f) << "the other still holds";
    runtime.SetTimeScale(0.5f);  // setting the speed while held frees nothing
    EXPECT_EQ(runtime.clock().timeScale, 0.0f);
    (firstGoesFirst ? b : a).Release();
    // Back to the set 0.5, not to a default of 1.
    EXPECT_EQ(runtime.clock().timeScale, 0.5f);
  }
  rt::Object* o = runtime.CreateObject("Holder");
  Holder* h = o->AddComponent<Holder>();
  h->hold.Take(runtime, "panel");
  rt::Object* copy = runtime.Instantiate(*o);
  EXPECT_FALSE(copy->GetComponent<Holder>()->hold.held());
  // Only the original's hold is registered; copying the component added none.
  EXPECT_EQ(runtime.timeHolds()->count(), 1u);
  o->Destroy();
  driver.Frame();
  EXPECT_EQ(runtime.timeHolds()->count(), 0u) << "gone with its owner";
  EXPECT_EQ(runtime.clock().timeScale, 0.5f);
  const double at = runtime.clock().time;
  driver.RunFor(1);
  // One second of frames at speed 0.5 adds half a second of game time; the tolerance absorbs the
  // summed frame steps.
  EXPECT_NEAR(runtime.clock().time - at, 0.5, 1e-3);
}

TEST_F(CoreTest, DelayedCallRunsOnceAfterItsGameTimeAndCancelsByName) {
  struct Caller : rt::ComponentOf<Caller> {
    int a = 0, b = 0;
    void OnStart() override {
      Invoke("A", 0.1f, [this] { ++a; });
      Invoke("B", 0.1f, [this] { ++b; });
      CancelInvoke("B");
    }
  };
  Caller* c = runtime.CreateObject("C")->AddComponent<Caller>();
  driver.Frame();  // asked at 1/60 s, so due at 0.1167 s
  EXPECT_TRUE(c->IsInvoking("A"));
  // The clock now stands at 6/60 = 0.1 s, just short of 7/60 = 0.1167 s. Two more frames bring it
  // to 8/60 = 0.133 s, clear of any rounding at the due moment itself.
  driver.Frames(5);  // 0.1 s
  EXPECT_EQ(c->a, 0);
  driver.Frames(2);
  EXPECT_EQ(c->a, 1);
  EXPECT_EQ(c->b, 0);
  driver.RunFor(1);
  EXPECT_EQ(c->a, 1);
  EXPECT_FALSE(c->IsInvoking("A"));
}

TEST_F(CoreTest, NothingRunsOnADestroyedOrDisabledComponent) {
  // Every kind of pending step aimed at a component that then goes away.
  int steps = 0;
  rt::Event<int> event;
  struct Target : rt::ComponentOf<Target> {
    // Points at the test's own counter, so steps can still be counted after the component is gone.
    int* steps = nullptr;
    void Hit(int) { ++*steps; }
    rt::Routine Later() {
      co_await rt::WaitSeconds{0.2f};
      ++*steps;
    }
  };
  // Arms one delayed call, one routine, one tween and one event listener per component. The tween
  // is bound to the object and its callback counts through the local variable, so it does not
  // depend on the component being enabled.
  auto make = [&](const char* name) {
    Target* t = runtime.CreateObject(name)->AddComponent<Target>([&](Target& c) { c.steps = &steps; });
    t->Invoke("Later", 0.2f, [t] { ++*t->steps; });
    t->StartRoutine(t->Later());
    runtime.tweens().Move(t->object(), {5, 5, 0}, 0.2f).OnComplete([&steps] { ++steps; });
    event.Add(t, &Target::Hit);
    return t;
  };
  Target* destroyed = make("Destroyed");
  Target* disabled = make("Disabled");
  destroyed->object().Destroy();
  disabled->SetEnabled(false);
  driver.Frame();
  event.Invoke(1);  // the disabled one still hears events: only destruction removes it
  EXPECT_EQ(steps, 1);
  // Cleared so that the next check counts only what comes due in the 0.5 s run, which outlasts the
  // 0.2 s waits and tweens.
  steps = 0;
  driver.RunFor(0.5f);
  disabled->object().Destroy();
  driver.Frame();
  event.Invoke(2);
  // The disabled one's tween still moves it (tweens follow the target's life, not its switch).
  EXPECT_EQ(steps, 1);
  // With both targets destroyed, nothing may linger: listeners, delayed calls and routines must be
  // removed, not merely skipped.
  EXPECT_EQ(event.count(), 0u);
  EXPECT_EQ(runtime.scheduler().pendingCalls(), 0u);
  EXPECT_EQ(runtime.scheduler().runningRoutines(), 0u);
}

TEST_F(CoreTest, ARoutineThatDisablesItsOwnComponentEndsSafely) {
  struct SelfStop : rt::ComponentOf<SelfStop> {
    int after = 0;
    void OnStart() override { StartRoutine(Run()); }
    rt::Routine Run() {
      co_await rt::NextFrame{};
      SetEnabled(false);  // ends this very routine
      ++after;            // still runs up to the next wait
      co_await rt::NextFrame{};
      ++after;
    }
  };
  SelfStop* s = runtime.CreateObject("S")->AddComponent<SelfStop>();
  driver.Frames(5);
  // Exactly 1: the increment after SetEnabled ran, but the routine was not resumed from its second
  // wait.
  EXPECT_EQ(s->after, 1);
  EXPECT_EQ(runtime.scheduler().runningRoutines(), 0u);
}

TEST(Ease, EveryCurveStartsAtZeroAndEndsAtOne) {
  for (rt::Ease e : {rt::Ease::Linear, rt::Ease::InQuad, rt::Ease::OutQuad, rt::Ease::InOutQuad, rt::Ease::OutBack,
                     rt::Ease::InCubic, rt::Ease::OutCubic, rt::Ease::InOutSine}) {
    EXPECT_NEAR(rt::Evaluate(e, 0), 0, 1e-6) << static_cast<int>(e);
    EXPECT_NEAR(rt::Evaluate(e, 1), 1, 1e-6) << static_cast<int>(e);
  }
  EXPECT_GT(rt::Evaluate(rt::Ease::OutBack, 0.8f), 1.0f);  // overshoots
  EXPECT_NEAR(rt::Evaluate(rt::Ease::InOutQuad, 0.5f), 0.5f, 1e-6);
  // The first half follows 2t², so 0.25 gives 2 × 0.0625 = 0.125.
  EXPECT_NEAR(rt::Evaluate(rt::Ease::InOutQuad, 0.25f), 0.125f, 1e-6);
  EXPECT_GT(rt::Evaluate(rt::kDefaultEase, 0.5f), 0.5f);  // the default eases out
}

TEST_F(CoreTest, TweensCompleteInOrderOfTheirEndsAndRespectDelays) {
  rt::Object* o = runtime.CreateObject("O");
  rt::Object* p = runtime.CreateObject("P");
  // The callbacks capture this by reference, so the tweens must finish before the test returns;
  // the last ends at 0.3 s, within the 0.5 s run.
  std::vector<std::string> order;
  runtime.tweens().Move(*o, {1, 0, 0}, 0.3f).OnComplete([&] { order.push_back("move"); });
  runtime.tweens().Scale(*o, {2, 2, 1}, 0.1f).OnComplete([&] { order.push_back("scale"); });
  runtime.tweens()
      .LocalMove(*p, rt::Axis::Y, 4, 0.1f)
      .SetDelay(0.1f)
      .OnStart([&] { order.push_back("y-start"); })
      .OnComplete([&] { order.push_back("y"); });
  driver.RunFor(0.5f);
  // Scale ends at 0.1 s, about when the delayed tween starts; that one ends at 0.1 + 0.1 = 0.2 s
  // and the move at 0.3 s. The start callback waits for the delay rather than firing on creation.
  EXPECT_EQ(order, (std::vector<std::string>{"scale", "y-start", "y", "move"}));
  EXPECT_FLOAT_EQ(o->position().x, 1);
  EXPECT_FLOAT_EQ(p->position().y, 4);
  EXPECT_FLOAT_EQ(o->localScale().x, 2);
}

TEST_F(CoreTest, OutBackTweenPassesItsTargetAndSettlesOnIt) {
  rt::Object* o = runtime.CreateObject("O");
  runtime.tweens().Move(*o, {10, 0, 0}, 1.0f).SetEase(rt::Ease::OutBack);
  float peak = 0;
  // 70 frames are about 1.17 s, enough for the 1 s tween to end. The peak is sampled every frame
  // because the overshoot is gone by the time the tween settles.
  for (int i = 0; i < 70; ++i) {
    driver.Frame();
    peak = std::max(peak, o->position().x);
  }
  EXPECT_GT(peak, 10.5f);
  EXPECT_FLOAT_EQ(o->position().x, 10);
}

TEST_F(CoreTest, TweenOfADestroyedTargetIsDroppedWithoutItsSteps) {
  rt::Object* o = runtime.CreateObject("O");
  bool completed = false;
  runtime.tweens().Move(*o, {1, 0, 0}, 0.2f).OnComplete([&] { completed = true; });
  driver.Frame();
  o->Destroy();
  driver.RunFor(0.5f);
  EXPECT_FALSE(completed);
  // The entry itself must be gone; a silent completion callback alone would not show that.
  EXPECT_EQ(runtime.tweens().count(), 0u);
}

}  // namespace
