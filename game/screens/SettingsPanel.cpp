#include "SettingsPanel.h"

#include "game/state/GameManager.h"
#include "game/state/PlayerSwitches.h"
#include "game/ui/SounOnOff.h"
#include "game/ui/UiKit.h"
#include "platform/core/runtime.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

rt::Object* SettingsPanel::Build(rt::Runtime& rt, rt::Object* canvas, const std::vector<Link>& links) {
  const rt::Vec2 centre{0.5f, 0.5f};
  const float linkRow = 190;
  const float toggleRow = 260;  // a second row of switches under the first
  // Links stack under the switches with the card's usual margin below the last.
  const float height = (links.empty() ? 640 : 555 + links.size() * linkRow) + toggleRow;
  rt::Object* panel = UiKit::Fill(rt, canvas, "Setting_Pannel", false);
  panel->AddComponent<rt::Image>([](rt::Image& i) { i.color = {0.05f, 0.07f, 0.12f, 0.6f}; });
  // A little below the middle, so that its close cross keeps clear of the shop card's under it.
  rt::Object* card = UiKit::Rect(rt, panel, "Card", centre, {0, -20}, {760, height});
  card->AddComponent<rt::Image>([&](rt::Image& i) { i.sprite = rt::Sprite::FromFile("art/panel.svg", {760, height}); });
  rt::Text* title = UiKit::Label(rt, card, "Title", "Settings", 72, {0.5f, 1}, {0, -110}, {700, 110});
  title->color = rt::Color::FromHex(0x3b4a6b);
  title->outline = 0;
  // Sound, music and haptics in the first row, patterns and the relaxed
  // countdown in the second, each named under its button; links go below.
  const float togglesY = height / 2 - 320;
  auto toggle = [&](const char* name, const char* icon, const char* label, float x, float y) {
    rt::Button* b = UiKit::Button(rt, card, name, "art/button_round_green.svg", icon, "", centre, {x, y}, {180, 180});
    // Off, the button turns grey and its icon is struck through, so it reads
    // as off at a glance and not only by the slash.
    rt::Image* off = UiKit::Image(rt, &b->object(), "Off", "art/button_round_grey.svg", centre, {}, {180, 180});
    off->raycastTarget = false;
    rt::Image* dimIcon = UiKit::Image(rt, &off->object(), "Icon", icon, centre, {0, 4}, {112, 112});
    dimIcon->color = {1, 1, 1, 0.6f};
    dimIcon->raycastTarget = false;
    UiKit::Image(rt, &off->object(), "Mark", "art/icon_off_mark.svg", centre, {}, {150, 150})->raycastTarget = false;
    off->object().SetActive(false);
    rt::Text* caption = UiKit::Label(rt, card, std::string(name) + "_Label", label, 34, centre, {x, y - 122}, {230, 50});
    caption->color = rt::Color::FromHex(0x3b4a6b);
    caption->outline = 0;
    return std::make_pair(b, &off->object());
  };
  // Pairs, not structured bindings: the browser build's compiler cannot capture those.
  const auto sound = toggle("Sound", "art/icon_sound.svg", "Sound", -230, togglesY);
  const auto music = toggle("Music", "art/icon_music.svg", "Music", 0, togglesY);
  const auto haptics = toggle("Haptics", "art/icon_haptics.svg", "Vibration", 230, togglesY);
  const auto patterns = toggle("Patterns", "art/icon_pattern.svg", "Patterns", -115, togglesY - toggleRow);
  const auto relaxed = toggle("Relaxed", "art/icon_relaxed.svg", "Relaxed timer", 115, togglesY - toggleRow);
  panel->AddComponent<SounOnOff>([&](SounOnOff& s) {
    s.Sound = sound.first;
    s.S_Cancel = sound.second;
    s.Music = music.first;
    s.M_Cancel = music.second;
  });
  panel->AddComponent<PlayerSwitches>([&](PlayerSwitches& p) {
    p.Haptics = haptics.first;
    p.H_Cancel = haptics.second;
    p.Patterns = patterns.first;
    p.P_Cancel = patterns.second;
    p.Relaxed = relaxed.first;
    p.R_Cancel = relaxed.second;
  });
  for (size_t i = 0; i < links.size(); ++i) {
    const Link& l = links[i];
    rt::Button* b = UiKit::Button(rt, card, l.name, "art/button_blue.svg", l.icon, l.label, centre,
                                  {0, togglesY - toggleRow - 230 - i * linkRow}, {560, 150});
    b->onClick.Add(b, "open", l.open);
  }
  rt::Button* close = UiKit::Button(rt, card, "Close", "art/button_round_red.svg", "art/icon_close.svg", "", {1, 1},
                                    {-30, -30}, {144, 144});
  close->onClick.Add(close, "close", [] {
    if (GameManager* gm = GameManager::Instance.get()) gm->Settings(false);
  });
  if (GameManager* gm = GameManager::Instance.get()) gm->Setting_Pannel = panel;
  return panel;
}
