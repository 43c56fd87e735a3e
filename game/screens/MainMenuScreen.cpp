/*
 * Builds the main menu's object tree and wires it to the components that run it. Build makes the
 * shared managers, then the canvas, an inactive MainMenu, its three panels, the coin bar and the
 * pop-ups, and only then fills MainMenu's lists and activates it. The click handlers added here
 * just forward to MainMenu, CurrentMenu or DailyPuzzleCard. The order matters, since siblings made
 * later lie on top and the home and map panels read GameManager while they are built.
 */
#include "MainMenuScreen.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "game/screens/CurrentMenu.h"
#include "game/screens/DailyRewardPanel.h"
#include "game/play/DailyPuzzleCard.h"
#include "game/state/GameManager.h"
#include "game/screens/GamePlayScreen.h"
#include "game/state/GotoScene.h"
#include "game/screens/LevelSelection.h"
#include "game/screens/MainMenu.h"
#include "game/ui/Pulse.h"
#include "game/state/SaveKeys.h"
#include "game/screens/SettingsPanel.h"
#include "game/state/SkinCatalog.h"
#include "game/screens/SkinsPanel.h"
#include "game/ui/UiKit.h"
#include "game/economy/BGBranchSpin.h"
#include "game/economy/CoinBar.h"
#include "game/economy/Spin.h"
#include "game/economy/ThemeShop.h"
#include "platform/core/key_value_store.h"
#include "platform/core/runtime.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_mask.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/swipe_menu.h"
#include "platform/ui/text.h"

namespace {

const rt::Vec2 kCentre{0.5f, 0.5f}, kTop{0.5f, 1}, kTopLeft{0, 1};
const rt::Color kInk = rt::Color::FromHex(0x3b4a6b);

// Runs `f` on the menu, if it is still there, when `b` is clicked.
void OnClick(rt::Button* b, MainMenu* menu, const char* key, std::function<void(MainMenu&)> f) {
  rt::Ref<MainMenu> m(menu);
  b->onClick.Add(menu, key, [m, f] {
    if (MainMenu* mm = m.get()) f(*mm);
  });
}

// The false leaves the panel inactive; MainMenu::OnPanel shows one when the menu starts.
rt::Object* Panel(rt::Runtime& rt, rt::Object* canvas, const char* name) { return UiKit::Fill(rt, canvas, name, false); }

rt::Button* BackButton(rt::Runtime& rt, rt::Object* panel, MainMenu* menu) {
  rt::Button* back = UiKit::Button(rt, panel, "Back", "art/button_round_blue.svg", "art/icon_back.svg", "", kTopLeft,
                                   {100, -110}, {144, 144});
  OnClick(back, menu, "home", [](MainMenu& m) { m.OnPanel(0); });
  return back;
}

// Panel 0: the logo, the two play buttons with the family's next level, the
// gear, and the daily reward and skins entries in the lower third.
void BuildHome(rt::Runtime& rt, rt::Object* home, MainMenu* menu) {
  UiKit::Image(rt, home, "Logo", "art/logo.svg", kTop, {0, -330}, {800, 320});
  rt::Button* gear = UiKit::Button(rt, home, "Setting", "art/button_round_blue.svg", "art/icon_gear.svg", "", kTopLeft,
                                   {100, -110}, {144, 144});
  OnClick(gear, menu, "settings", [](MainMenu& m) { m.Setting(); });

  struct Family {
    const char* name;
    LevelType type;
    const char* face;
    float y;
  };
  const Family families[] = {{"Strips", LevelType::Strips, "art/button_green.svg", 110},
                             {"Shapes", LevelType::Shapes, "art/button_orange.svg", -150}};
  for (const Family& f : families) {
    rt::Button* b = UiKit::Button(rt, home, f.name, f.face, "", "", kCentre, {0, f.y}, {680, 200});
    UiKit::Label(rt, &b->object(), "Title", f.name, 80, kCentre, {0, 28}, {620, 100});
    // UnlockedLevel is taken as zero-based, so 4 reads as "Level 5"; with no game manager the
    // label falls back to 1.
    const int next = GameManager::Instance ? GameManager::Instance->UnlockedLevel(f.type) + 1 : 1;
    UiKit::Label(rt, &b->object(), "Next", "Level " + std::to_string(next), 46, kCentre, {0, -46}, {620, 64});
    // SelectMode takes 1 as Shapes and any other number as Strips, so this cast needs
    // LevelType::Shapes to be 1.
    const int mode = static_cast<int>(f.type);
    OnClick(b, menu, "play", [mode](MainMenu& m) { m.SelectMode(mode); });
  }

  // The daily puzzle: made on the spot, a slice a frame, its progress on the button.
  {
    rt::Button* b = UiKit::Button(rt, home, "DailyPuzzle", "art/button_green.svg", "", "", kCentre, {0, -370}, {680, 150});
    rt::Image* fill = UiKit::Image(rt, &b->object(), "Progress", "art/button_orange.svg", {0.5f, 0}, {0, 24}, {560, 24});
    fill->type = rt::ImageType::Filled;
    rt::Text* label = UiKit::Label(rt, &b->object(), "Title", "Daily puzzle", 50, kCentre, {0, 14}, {640, 80});
    DailyPuzzleCard* card = b->object().AddComponent<DailyPuzzleCard>([&](DailyPuzzleCard& c) {
      c.Label = label;
      c.Fill = fill;
    });
    b->onClick.Add(card, &DailyPuzzleCard::Play);
  }

  // The daily reward and skins entries, each shown when its setting says so
  // ("menu.dailyReward", "menu.skins").
  struct Entry {
    const char* name;
    const char* face;
    const char* icon;
    const char* caption;
    const char* setting;
  };
  const Entry entries[] = {
      {"Daily_Btn", "art/button_round_orange.svg", "art/icon_gift.svg", "Daily", "menu.dailyReward"},
      {"Skins_Btn", "art/button_round_purple.svg", "art/icon_skins.svg", "Skins", "menu.skins"}};
  // The entries on show stand side by side, centred.
  int shown = 0;
  for (const Entry& e : entries) shown += rt.settings().Bool(e.setting, false);
  // Centres a row with a step of 380: two entries give x = -190 and 190, a single one gives 0.
  float x = -190.0f * (shown - 1);
  for (const Entry& e : entries) {
    // A hidden entry is still built, since the lookups below and the one in Build use both buttons
    // whatever the settings say. It takes no slot, because x moves on only for shown ones.
    const bool on = rt.settings().Bool(e.setting, false);
    rt::Button* b = UiKit::Button(rt, home, e.name, e.face, e.icon, "", {0.5f, 0}, {on ? x : 0, 330}, {180, 180});
    UiKit::Label(rt, &b->object(), "Caption", e.caption, 46, {0.5f, 0}, {0, -40}, {300, 64});
    b->object().SetActive(on);
    if (on) x += 380;
  }
  rt::Object* skins = home->Find("Skins_Btn");
  OnClick(skins->GetComponent<rt::Button>(), menu, "skins", [](MainMenu& m) { m.OnPanel(1); });
  // The daily reward panel is the menu's Daily_Panel (and one of its Popups).
  rt::Object* daily = home->Find("Daily_Btn");
  OnClick(daily->GetComponent<rt::Button>(), menu, "daily", [](MainMenu& m) { m.DailyReward(); });
}

// Panel 1: one page per skin kind in a swipe menu, with the page bar under it.
void BuildSkins(rt::Runtime& rt, rt::Object* panel, MainMenu* menu) {
  BackButton(rt, panel, menu);
  UiKit::Label(rt, panel, "Title", "Skins", 84, kTop, {0, -110}, {600, 110});
  rt::Object* view = UiKit::Fill(rt, panel, "Pages");
  view->GetComponent<rt::RectTransform>()->Stretch(0, 330, 0, 240);
  view->AddComponent<rt::Image>([](rt::Image& i) { i.color = {0, 0, 0, 0}; });  // takes the swipes
  view->AddComponent<rt::RectMask>();
  rt::Object* content = UiKit::Fill(rt, view, "Content");
  // kinds, titles and SkinCatalog::kKinds are read with the same index, so all three must keep the
  // same order; the page bar reuses titles too.
  const char* kinds[] = {"BG", "Board", "Screw"};
  const char* titles[] = {"Background", "Board", "Screw"};
  // The tiles of each kind and its wheel (SkinsPanel), listed by the panel's BGBranchSpin.
  BGBranchSpin* themes = panel->AddComponent<BGBranchSpin>();
  panel->AddComponent<ThemeShop>();
  // Filled in page order, so wheels[k] belongs to page k and to buttons[k] when CurrentMenu
  // receives both lists.
  std::vector<rt::Ref<rt::Component>> wheels;
  for (int k = 0; k < 3; ++k) {
    rt::Object* page = UiKit::Fill(rt, content, std::string("Page_") + kinds[k]);
    rt::Text* t = UiKit::Label(rt, page, "Title", titles[k], 72, kTop, {0, -70}, {900, 100});
    t->color = rt::Color::FromHex(0xfff3d6);
    wheels.emplace_back(SkinsPanel::BuildPage(rt, page, SkinCatalog::kKinds[k], *themes));
  }
  SkinsPanel::RewardButton(rt, panel, *themes, {1, 0}, {-120, 480});
  rt::SwipeMenu* swipe = view->AddComponent<rt::SwipeMenu>(
      [&](rt::SwipeMenu& m) { m.content = content->GetComponent<rt::RectTransform>(); });

  // The page bar: button k moves to page k + 1.
  rt::Object* bar = UiKit::Rect(rt, panel, "PageBar", {0.5f, 0}, {0, 170}, {1000, 220});
  std::vector<rt::Ref<rt::Object>> buttons;
  // k - 1 centres the three: x is -320, 0 and 320, which leaves 20 between buttons 300 wide at
  // full scale.
  for (int k = 0; k < 3; ++k) {
    rt::Button* b = UiKit::Button(rt, bar, std::string("Page") + std::to_string(k + 1), "art/button_purple.svg", "", "",
                                  kCentre, {(k - 1) * 320.0f, 0}, {300, 206});
    UiKit::Label(rt, &b->object(), "Label", titles[k], 44, kCentre, {0, 6}, {280, 120});
    b->object().SetLocalScale({0.7f, 0.7f, 1});
    buttons.emplace_back(&b->object());
  }
  CurrentMenu* pages = bar->AddComponent<CurrentMenu>([&](CurrentMenu& c) {
    c.Buttons = buttons;
    c.Spins = wheels;
    c.Menu = swipe;
  });
  // A second pass, because the handlers need the CurrentMenu, which itself is made from the
  // finished button list. OnPenal counts pages from 1.
  for (int k = 0; k < 3; ++k) {
    rt::Button* b = buttons[k]->GetComponent<rt::Button>();
    rt::Ref<CurrentMenu> cm(pages);
    b->onClick.Add(pages, "page", [cm, k] {
      if (CurrentMenu* c = cm.get()) c->OnPenal(k + 1);
    });
  }
}

// Panel 2: the level map, a winding list of round buttons four to a row band
// with the pointer above the newest level.
void BuildLevelMap(rt::Runtime& rt, rt::Object* panel, MainMenu* menu, GotoScene* scene) {
  BackButton(rt, panel, menu);
  rt::Text* title = UiKit::Label(rt, panel, "Title", "", 84, kTop, {0, -110}, {600, 110});

  const rt::Settings& cfg = rt.settings();
  GameManager* gm = GameManager::Instance.get();
  // One set of buttons serves both families, so it is sized for the longer one.
  const int levels = gm ? std::max(gm->Strips_Level, gm->Shapes_level) : 0;
  const int perRow = 4;
  // Rounds up to whole rows with at least one: 10 levels give 13 / 4 * 4 = 12 buttons, 0 levels
  // give 4.
  const int buttons = std::max(perRow, (levels + perRow - 1) / perRow * perRow);
  const float rowHeight = cfg.Float("menu.map.rowHeight", 250);
  const float column = cfg.Float("menu.map.column", 230);
  const float size = cfg.Float("menu.map.buttonSize", 170);
  const float top = 220;  // room above the first row for the pointer
  const float rows = static_cast<float>(buttons / perRow);

  rt::Object* view = UiKit::Fill(rt, panel, "Map");
  view->GetComponent<rt::RectTransform>()->Stretch(0, 0, 0, 230);
  view->AddComponent<rt::Image>([](rt::Image& i) { i.color = {0, 0, 0, 0}; });  // takes drags between buttons
  view->AddComponent<rt::RectMask>();
  // The list hangs from the view's bottom edge: the fill puts the newest
  // level 1000 units above it.
  rt::Object* content = UiKit::Rect(rt, view, "Levels", {}, {}, {});
  // With 12 buttons and the default row height the list is 220 + 3 * 250 + 120 = 1090 tall; the
  // buttons are placed downwards from its top.
  content->GetComponent<rt::RectTransform>()->Place({0.5f, 0}, {0, 1600}, {1080, top + rows * rowHeight + 120},
                                                    {0.5f, 1});
  std::vector<rt::Ref<rt::Button>> levelButtons;
  // Row bands run left to right, then right to left, a little lower in the middle.
  auto place = [&](int i) {
    // One entry per column, so it must change together with perRow; a col past its end would read
    // outside the array.
    const float wave[] = {0, -40, -40, 0};
    const int row = i / perRow;
    // Odd rows count from the right: i = 5 is row 1, col 2. With the default sizes that gives x =
    // 0.5 * 230 = 115 and y = -(220 + 250 + 125 - 40) = -555, so the -40 entries put the two
    // middle columns 40 units above the outer ones.
    const int col = row % 2 == 0 ? i % perRow : perRow - 1 - i % perRow;
    return rt::Vec2{(col - (perRow - 1) / 2.0f) * column, -(top + row * rowHeight + rowHeight / 2 + wave[col])};
  };
  for (int i = 0; i < buttons; ++i) {
    const rt::Vec2 at = place(i);
    rt::Object* b = UiKit::Rect(rt, content, "Level" + std::to_string(i + 1), kTop, at, {size, size});
    b->AddComponent<rt::Image>([&](rt::Image& im) {
      im.sprite = rt::Sprite::FromFile("art/level_button.svg", {size, size});
      im.preserveAspect = true;
    });
    rt::Button* button = b->AddComponent<rt::Button>();
    // The order of the children is part of the layout: Current 0, Road 1, Number 2, Lock 3,
    // Unavailable 4, Stars 5, Skipped 6. A new child belongs at the end, or these positions shift.
    rt::Image* current = UiKit::Image(rt, b, "Current", "art/level_button_current.svg", kCentre, {}, {size, size});
    current->object().AddComponent<Pulse>();
    // Its resting look: the dots of the road on to the next level.
    const rt::Vec2 to = place(i + 1) - at;
    // Centred halfway and shortened by 0.9 * size so that the road fills just the gap between two
    // buttons: 233.5 - 153 gives about 80 units for button 0.
    rt::Image* road = UiKit::Image(rt, b, "Road", i + 1 < buttons ? "art/map_path.svg" : "", kCentre, to * 0.5f,
                                   {std::hypot(to.x, to.y) - size * 0.9f, 20});
    // atan2 gives radians and the rotation takes degrees; for (230, 40) that is about 9.9.
    road->object().SetLocalRotation(std::atan2(to.y, to.x) * 180 / 3.14159265f);
    // The last button has no next level; its road stays as a transparent child so that child
    // positions match on all buttons.
    if (i + 1 == buttons) road->color = {0, 0, 0, 0};
    rt::Object* number = UiKit::Rect(rt, b, "Number", kCentre, {}, {size, size});
    UiKit::Label(rt, number, "Text", std::to_string(i + 1), size * 0.4f, kCentre, {0, 4}, {size, size * 0.6f});
    // The lock carries its own, dimmer number, as it is drawn over the Number child.
    rt::Image* lock = UiKit::Image(rt, b, "Lock", "art/level_button_locked.svg", kCentre, {}, {size, size});
    rt::Text* dim = UiKit::Label(rt, &lock->object(), "Text", std::to_string(i + 1), size * 0.36f, kCentre, {0, 4},
                                 {size, size * 0.6f});
    dim->color = rt::Color::FromHex(0x6b7480);
    dim->outline = 0;
    dim->shadowOffset = {0, 0};
    rt::Image* gone = UiKit::Image(rt, b, "Unavailable", "art/level_button_locked.svg", kCentre, {}, {size, size});
    gone->color = {1, 1, 1, 0.35f};
    gone->raycastTarget = true;
    // The best stars won, under the button (child 5); a level passed by a skip
    // wears a video badge instead (child 6).
    rt::Object* stars = UiKit::Rect(rt, b, "Stars", {0.5f, 0}, {0, -12}, {size, size * 0.3f}, false);
    // With size 170 the stars sit at x = -51, 0 and 51, the middle one 6 units lower.
    for (int k = 0; k < 3; ++k)
      UiKit::Image(rt, stars, "Star" + std::to_string(k), "art/icon_star.svg", kCentre,
                   {(k - 1) * size * 0.3f, k == 1 ? -6.0f : 0.0f}, {size * 0.3f, size * 0.3f});
    rt::Image* skipped = UiKit::Image(rt, b, "Skipped", "art/icon_video.svg", {1, 1}, {-size * 0.1f, -size * 0.1f},
                                      {size * 0.38f, size * 0.38f});
    skipped->color = rt::Color::FromHex(0xb48cff);
    // The state looks start hidden, which leaves just the number and the road; LevelSelection
    // receives the buttons below.
    current->object().SetActive(false);
    lock->object().SetActive(false);
    gone->object().SetActive(false);
    skipped->object().SetActive(false);
    levelButtons.emplace_back(button);
  }
  // The pointer: child 0 its resting look, child 1 the look while it flies.
  rt::Object* pointer = UiKit::Rect(rt, content, "Screw_Pointer", kTop, {}, {90, 150}, false);
  UiKit::Image(rt, pointer, "Rest", "art/map_pointer.svg", kCentre, {}, {90, 150});
  rt::Image* fly = UiKit::Image(rt, pointer, "Fly", "art/map_pointer.svg", kCentre, {}, {90, 150});
  fly->object().SetLocalRotation(-18);
  fly->object().SetActive(false);

  rt::ScrollView* scroll = view->AddComponent<rt::ScrollView>([&](rt::ScrollView& s) {
    s.content = content->GetComponent<rt::RectTransform>();
    s.vertical = false;
  });
  // scrollView is the rect of the moving content, while scrollRect is the scroll component itself.
  // The title is handed over with its text still empty.
  panel->AddComponent<LevelSelection>([&](LevelSelection& l) {
    l.Level_Panel = panel;
    l.Screw_Pointer = pointer;
    l.scrollView = content->GetComponent<rt::RectTransform>();
    l.scrollRect = scroll;
    l.LevelButtons = levelButtons;
    l.Scene = scene;
    l.Title = title;
  });
}

// "Quit?" with yes and no, over everything.
rt::Object* BuildQuit(rt::Runtime& rt, rt::Object* canvas, MainMenu* menu) {
  // Inactive until MainMenu::Back shows it; both answers end in QuitAnswer, as does a second press
  // of the back key.
  rt::Object* panel = UiKit::Fill(rt, canvas, "Quit_Panel", false);
  panel->AddComponent<rt::Image>([](rt::Image& i) { i.color = {0.05f, 0.07f, 0.12f, 0.6f}; });
  rt::Object* card = UiKit::Rect(rt, panel, "Card", kCentre, {0, 40}, {760, 520});
  card->AddComponent<rt::Image>([](rt::Image& i) { i.sprite = rt::Sprite::FromFile("art/panel.svg", {760, 520}); });
  rt::Text* t = UiKit::Label(rt, card, "Title", "Quit?", 84, kTop, {0, -140}, {700, 120});
  t->color = kInk;
  t->outline = 0;
  rt::Button* yes = UiKit::Button(rt, card, "Yes", "art/button_red.svg", "", "Yes", kCentre, {-170, -90}, {300, 150});
  rt::Button* no = UiKit::Button(rt, card, "No", "art/button_green.svg", "", "No", kCentre, {170, -90}, {300, 150});
  OnClick(yes, menu, "yes", [](MainMenu& m) { m.QuitAnswer(true); });
  OnClick(no, menu, "no", [](MainMenu& m) { m.QuitAnswer(false); });
  return panel;
}

}  // namespace

void MainMenuScreen::Build(rt::Runtime& rt) {
  // Comes first, because BuildHome and BuildLevelMap read GameManager::Instance while building:
  // without it the play buttons would show Level 1 and the map just four buttons.
  SharedObjects::EnsureGameManager(rt);
  SharedObjects::AddSoundManager(rt, "music_menu");
  GotoScene* scene = rt.CreateObject("GotoScene")->AddComponent<GotoScene>();

  rt::Object* canvas = UiKit::Canvas(rt, "Menu");
  // The backdrop goes on the canvas itself so that it reaches under a notch, while the panels go
  // in the safe rect.
  SharedObjects::AddSetBG(rt, {UiKit::Backdrop(rt, canvas)});
  rt::Object* safe = UiKit::Safe(rt, canvas);  // panels and the coin bar, clear of a notch

  // Kept inactive until the end of Build. OnStart opens panel 0, and with Panels still empty
  // OnPanel would log and return, leaving the home panel hidden.
  rt::Object* menuObj = rt.CreateObject("MainMenu", nullptr, false);
  MainMenu* menu = menuObj->AddComponent<MainMenu>();
  rt::Object* home = Panel(rt, safe, "Home");
  rt::Object* skins = Panel(rt, safe, "Skins");
  rt::Object* map = Panel(rt, safe, "LevelMap");
  BuildHome(rt, home, menu);
  BuildSkins(rt, skins, menu);
  BuildLevelMap(rt, map, menu, scene);

  // The wallet's counter, over every panel.
  rt::Object* coinBar = UiKit::Rect(rt, safe, "CoinBar", {1, 1}, {-190, -110}, {300, 100}, false);
  coinBar->AddComponent<rt::Image>([](rt::Image& i) { i.sprite = rt::Sprite::FromFile("art/coin_bar.svg", {300, 100}); });
  rt::Image* coinIcon = UiKit::Image(rt, coinBar, "Coin", "art/coin.svg", {0, 0.5f}, {40, 0}, {90, 90});
  rt::Text* coinText = UiKit::Label(rt, coinBar, "Count", "0", 48, kCentre, {30, 2}, {200, 80});
  coinBar->AddComponent<CoinBar>([&](CoinBar& b) {
    b.CoinText = coinText;
    b.CoinPos = &coinIcon->object();
  });
  // The bar stays inactive until its fields are set and the wallet has been added.
  SharedObjects::AddWallet(rt);
  coinBar->SetActive(true);

  // Pop-ups last, so they sit over everything and take the taps while open.
  rt::Object* settings = SettingsPanel::Build(
      rt, canvas,
      {{"Rate", "art/icon_rate.svg", "Rate us", [menu = rt::Ref<MainMenu>(menu)] { if (menu) menu->RateUs(); }},
       {"Privacy", "art/icon_privacy.svg", "Privacy", [menu = rt::Ref<MainMenu>(menu)] { if (menu) menu->PrivacyPolicy(); }},
       {"More", "art/icon_more.svg", "More games", [menu = rt::Ref<MainMenu>(menu)] { if (menu) menu->MoreGames(); }}});
  // Needs BuildHome to have run, as it takes the daily button from the home panel.
  const DailyRewardPanel daily =
      DailyRewardPanel::Build(rt, canvas, home->Find("Daily_Btn")->GetComponent<rt::Button>());
  rt::Object* quit = BuildQuit(rt, canvas, menu);

  // This order must match the numbers passed to OnPanel, such as 1 from the skins entry and 2 from
  // SelectMode.
  menu->Panels = {home, skins, map};
  // Back searches this list from the end, so the daily pop-up closes before the daily panel.
  menu->Popups = {settings, daily.panel, daily.popup};
  menu->Daily_Panel = daily.panel;
  menu->Quit_Panel = quit;
  menuObj->SetActive(true);
}
