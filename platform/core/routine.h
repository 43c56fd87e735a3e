// Routines: steps that run over several frames, written as C++20 coroutines.
//
//   rt::Routine Fill() {
//     co_await rt::NextFrame{};
//     co_await rt::WaitSeconds{0.5f};      // game time: stops while time scale is 0
//     co_await rt::WaitRealSeconds{2.0f};  // real time: ignores the time scale
//     co_await rt::WaitUntil{[this] { return ready_; }};
//   }
//   StartRoutine(Fill());
//
// A routine belongs to the component that started it and ends (its frame is
// destroyed) when that component is disabled or destroyed. Write routines as
// member functions or free functions taking their arguments by value; a
// capturing lambda that is itself a coroutine dangles once it returns.
#pragma once

#include <coroutine>
#include <exception>
#include <functional>
#include <utility>

namespace rt {

struct NextFrame {};
struct WaitSeconds {
  float seconds;
};
struct WaitRealSeconds {
  float seconds;
};
struct WaitUntil {
  std::function<bool()> condition;
};

enum class WaitKind { None, NextFrame, GameTime, RealTime, Condition };

struct WaitState {
  WaitKind kind = WaitKind::None;
  double until = 0;  // absolute game or real time
  float seconds = 0;  // requested, turned into `until` by the scheduler
  std::function<bool()> condition;
};

class Routine {
 public:
  struct promise_type {
    WaitState wait;

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }

    std::suspend_always await_transform(NextFrame) {
      wait = {WaitKind::NextFrame};
      return {};
    }
    std::suspend_always await_transform(WaitSeconds w) {
      wait = {WaitKind::GameTime, 0, w.seconds};
      return {};
    }
    std::suspend_always await_transform(WaitRealSeconds w) {
      wait = {WaitKind::RealTime, 0, w.seconds};
      return {};
    }
    std::suspend_always await_transform(WaitUntil w) {
      wait = {WaitKind::Condition, 0, 0, std::move(w.condition)};
      return {};
    }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      Reset();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { Reset(); }

  Handle Release() { return std::exchange(handle_, {}); }

 private:
  void Reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_;
};

}  // namespace rt
