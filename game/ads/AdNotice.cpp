/*
 * Builds the notice's widgets on their own canvas and switches them: a new message sets the label,
 * turns the pill on and starts a timed hide. Label and pill are reached through refs tested at
 * every use, so an empty one is passed over.
 */
#include "game/ads/AdNotice.h"

#include "game/ads/Logging.h"
#include "game/ui/UiKit.h"
#include "platform/core/object.h"
#include "platform/core/runtime.h"
#include "platform/ui/image.h"
#include "platform/ui/safe_area.h"
#include "platform/ui/text.h"

void AdNotice::Show(const std::string& message) {
  Logging::Log("Notice: " + message);
  if (rt::Text* t = Label.get()) t->text = message;
  if (rt::Object* o = Pill.get()) o->SetActive(true);
  // Earlier timers keep running: with messages at 0 s and 1 s, the first wakes at 2.5 s holding 1
  // against 2 and leaves the pill up; the second hides it at 3.5 s.
  StartRoutine(HideLater(++shown_));
}

rt::Routine AdNotice::HideLater(uint64_t shown) {
  co_await rt::WaitRealSeconds{kSeconds};
  if (shown != shown_) co_return;  // a later message is up now
  if (rt::Object* o = Pill.get()) o->SetActive(false);
}

bool AdNotice::showing() const {
  const rt::Object* o = Pill.get();
  return o && o->activeSelf();
}

std::string AdNotice::text() const {
  const rt::Text* t = Label.get();
  return t ? t->text : std::string();
}

AdNotice* AdNotice::Build(rt::Runtime& rt) {
  rt::Object* canvas = UiKit::Canvas(rt, "AdNotice", 25000);
  canvas->KeepAcrossScreens();
  rt::Object* safe = UiKit::Fill(rt, canvas, "SafeArea");
  safe->AddComponent<rt::SafeArea>();
  rt::Object* pill = UiKit::Rect(rt, safe, "Pill", {0.5f, 0}, {0, 420}, {940, 130}, false);
  pill->AddComponent<rt::Image>([](rt::Image& i) {
    i.color = {0.08f, 0.1f, 0.16f, 0.9f};
    i.raycastTarget = false;
  });
  rt::Text* label = UiKit::Label(rt, pill, "Text", "", 46, {0.5f, 0.5f}, {0, 2}, {900, 110});
  return canvas->AddComponent<AdNotice>([&](AdNotice& n) {
    n.Pill = pill;
    n.Label = label;
  });
}
