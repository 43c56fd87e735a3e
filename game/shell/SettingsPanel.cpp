/*
 * Builds the settings card: sound and music toggles, one button per link below them and a close
 * button. The toggles and their off marks are handed to a SounOnOff component on the panel. The
 * panel itself is registered with the game manager, whose Settings call shows and hides it, so the
 * manager has to exist before Build runs.
 */
#include "SettingsPanel.h"

#include "GameManager.h"
#include "SounOnOff.h"
#include "UiKit.h"
#include "platform/core/runtime.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

rt::Object* SettingsPanel::Build(rt::Runtime& rt, rt::Object* canvas, const std::vector<Link>& links) {
  const rt::Vec2 centre{0.5f, 0.5f};
  const float linkRow = 190;
  // Links stack under the toggles with the cards usual margin below the last.
  const float height = links.empty() ? 640 : 555 + links.size() * linkRow;
  rt::Object* panel = UiKit::Fill(rt, canvas, "Setting_Pannel", false);
  panel->AddComponent<rt::Image>([](rt::Image& i) { i.color = {0.05f, 0.07f, 0.12f, 0.6f}; });
  rt::Object* card = UiKit::Rect(rt, panel, "Card", centre, {0, 40}, {760, height});
  card->AddComponent<rt::Image>([&](rt::Image& i) { i.sprite = rt::Sprite::FromFile("art/panel.svg", {760, height}); });
  rt::Text* title = UiKit::Label(rt, card, "Title", "Settings", 72, {0.5f, 1}, {0, -110}, {700, 110});
  title->color = rt::Color::FromHex(0x3b4a6b);
  title->outline = 0;
  // The toggles sit where they sit on a card without links; links go below them.
  const float togglesY = height / 2 - 350;
  // Makes one round toggle with its off mark as a child, hidden at first, and returns both so that
  // they can be wired to SounOnOff.
  auto toggle = [&](const char* name, const char* icon, float x) {
    rt::Button* b = UiKit::Button(rt, card, name, "art/button_round_green.svg", icon, "", centre, {x, togglesY},
                                  {200, 200});
    rt::Image* mark = UiKit::Image(rt, &b->object(), "Off", "art/icon_off_mark.svg", centre, {}, {170, 170});
    mark->object().SetActive(false);
    return std::make_pair(b, &mark->object());
  };
  // Pairs, not structured bindings: the browser build's compiler cannot capture those.
  const auto sound = toggle("Sound", "art/icon_sound.svg", -150);
  const auto music = toggle("Music", "art/icon_music.svg", 150);
  panel->AddComponent<SounOnOff>([&](SounOnOff& s) {
    s.Sound = sound.first;
    s.S_Cancel = sound.second;
    s.Music = music.first;
    s.M_Cancel = music.second;
  });
  // Two links give a height of 555 + 380 = 935 and togglesY = 117.5, so the links sit at -112.5
  // and -302.5. Each further link adds one linkRow to the height, which keeps the margin under the
  // last one the same.
  for (size_t i = 0; i < links.size(); ++i) {
    const Link& l = links[i];
    rt::Button* b = UiKit::Button(rt, card, l.name, "art/button_blue.svg", l.icon, l.label, centre,
                                  {0, togglesY - 230 - i * linkRow}, {560, 150});
    b->onClick.Add(b, "open", l.open);
  }
  rt::Button* close = UiKit::Button(rt, card, "Close", "art/button_round_red.svg", "art/icon_close.svg", "", {1, 1},
                                    {-40, -40}, {120, 120});
  // The manager is looked up at the click, not captured, and closing through it also plays the
  // click sound.
  close->onClick.Add(close, "close", [] {
    if (GameManager* gm = GameManager::Instance.get()) gm->Settings(false);
  });
  if (GameManager* gm = GameManager::Instance.get()) gm->Setting_Pannel = panel;
  return panel;
}
