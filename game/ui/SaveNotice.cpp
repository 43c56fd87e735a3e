/*
 * Shows a strip with a short message when the key-value store reports a problem with the save.
 * Ensure builds the canvas once, and the component then polls the store every frame instead of
 * being called by it. A new kind of notice fills in the text, shows the card and starts a timer;
 * the timer and a tap both end in Hide. Instance and the set of kinds already shown live as long
 * as the kept canvas, so a change of screen does not repeat a notice.
 */
#include "SaveNotice.h"

#include "game/ui/UiKit.h"
#include "platform/core/runtime.h"
#include "platform/core/settings.h"
#include "platform/render/sprite.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

void SaveNotice::Ensure(rt::Runtime& rt) {
  // Repeated calls are harmless: while one notice object lives, no second canvas is built.
  if (Instance) return;
  rt::Object* canvas = UiKit::Canvas(rt, "SaveNotice", 900);
  // A strip in the middle of the top bar, between the buttons on its left and
  // the coin counter on its right: it covers neither them nor the board, and
  // only the strip itself takes a tap (which closes it).
  rt::Object* card = UiKit::Rect(rt, UiKit::Safe(rt, canvas), "Card", {0.5f, 1}, {kStripX, -kStripY},
                                 {kStripSize.x, kStripSize.y}, false);
  card->AddComponent<rt::Image>(
      [](rt::Image& i) { i.sprite = rt::Sprite::FromFile("art/panel.svg", {kStripSize.x, kStripSize.y}); });
  rt::Text* text = UiKit::Label(rt, card, "Message", "", 30, {0.5f, 0.5f}, {0, 0}, {kStripSize.x - 40, kStripSize.y - 24});
  text->wrap = true;
  text->color = rt::Color::FromHex(0x3b4a6b);
  text->outline = 0;
  rt::Button* ok = card->AddComponent<rt::Button>();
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
      return "Progress can't be saved right now. Play on: it is kept until you close the game.";
    case rt::KeyValueStore::Notice::Recovered:
      // The count tells a partly readable save from a lost one: 12 recovered keys give the first
      // text, 0 the second.
      return recoveredKeys > 0 ? "Your save was damaged. Everything that could still be read was kept."
                               : "Your save was damaged and could not be read: the game starts afresh.";
    case rt::KeyValueStore::Notice::None: break;
  }
  return "";
}

void SaveNotice::OnCreate() {
  Instance = this;
  object().KeepAcrossScreens();
}

void SaveNotice::OnDestroy() {
  // Cleared only by its owner, so a later instance keeps its place.
  if (Instance.get() == this) Instance = nullptr;
}

void SaveNotice::OnUpdate() {
  const rt::KeyValueStore::Notice notice = store().notice();
  // The insertion fails for a kind already in the set, so each kind appears once even though the
  // store may report it for many frames. None is tested first and never enters the set.
  if (notice == rt::KeyValueStore::Notice::None || !shown_.insert(static_cast<int>(notice)).second) return;
  if (rt::Text* t = Message.get()) t->text = Words(notice, store().recoveredKeys());
  if (Card) Card->SetActive(true);
  // A second kind may arrive while the first is still up. Without the cancel, one that comes 4
  // seconds into a 6 second notice would be closed by the old timer after 2 seconds.
  CancelInvoke("hide");
  Invoke("hide", Seconds, [this] { Hide(); });
}

void SaveNotice::Hide() {
  // The timer may fire after a tap has already closed the card; switching it off again changes
  // nothing.
  if (Card) Card->SetActive(false);
}

bool SaveNotice::showing() const { return Card && Card->activeSelf(); }
