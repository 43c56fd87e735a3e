#include "SaveNotice.h"

#include "game/ui/UiKit.h"
#include "platform/core/runtime.h"
#include "platform/core/settings.h"
#include "platform/render/sprite.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

void SaveNotice::Ensure(rt::Runtime& rt) {
  if (Instance) return;
  rt::Object* canvas = UiKit::Canvas(rt, "SaveNotice", 900);
  rt::Object* card = UiKit::Rect(rt, canvas, "Card", {0.5f, 1}, {0, -430}, {940, 420}, false);
  card->AddComponent<rt::Image>([](rt::Image& i) { i.sprite = rt::Sprite::FromFile("art/panel.svg", {940, 420}); });
  rt::Text* text = UiKit::Label(rt, card, "Message", "", 42, {0.5f, 1}, {0, -130}, {840, 200});
  text->wrap = true;
  text->color = rt::Color::FromHex(0x3b4a6b);
  text->outline = 0;
  rt::Button* ok = UiKit::Button(rt, card, "OK", "art/button_green.svg", "", "OK", {0.5f, 0}, {0, 110}, {300, 150});
  SaveNotice* notice = canvas->AddComponent<SaveNotice>([&](SaveNotice& n) {
    n.Card = card;
    n.Message = text;
    n.Seconds = rt.settings().Float("store.noticeSeconds", 6);
  });
  ok->onClick.Add(notice, &SaveNotice::Hide);
}

std::string SaveNotice::Words(rt::KeyValueStore::Notice notice, int recoveredKeys) {
  switch (notice) {
    case rt::KeyValueStore::Notice::NotSaved:
      return "Your progress can't be saved right now. Play on: it is kept until you close the game.";
    case rt::KeyValueStore::Notice::Recovered:
      return recoveredKeys > 0 ? "Your saved progress was damaged. We kept everything that could still be read."
                               : "Your saved progress was damaged and could not be read, so the game starts afresh.";
    case rt::KeyValueStore::Notice::None: break;
  }
  return "";
}

void SaveNotice::OnCreate() {
  Instance = this;
  object().KeepAcrossScreens();
}

void SaveNotice::OnDestroy() {
  if (Instance.get() == this) Instance = nullptr;
}

void SaveNotice::OnUpdate() {
  const rt::KeyValueStore::Notice notice = store().notice();
  if (notice == rt::KeyValueStore::Notice::None || !shown_.insert(static_cast<int>(notice)).second) return;
  if (rt::Text* t = Message.get()) t->text = Words(notice, store().recoveredKeys());
  if (Card) Card->SetActive(true);
  CancelInvoke("hide");
  Invoke("hide", Seconds, [this] { Hide(); });
}

void SaveNotice::Hide() {
  if (Card) Card->SetActive(false);
}

bool SaveNotice::showing() const { return Card && Card->activeSelf(); }
