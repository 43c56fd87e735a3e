#include "GamePlayScreen.h"

#include "game/state/GameManager.h"
#include "game/state/GotoScene.h"
#include "game/ui/CoverFit.h"
#include "game/ui/SafeCamera.h"
#include "game/state/SaveKeys.h"
#include "game/ui/PanelPause.h"
#include "game/ui/SaveNotice.h"
#include "game/ui/SetBG.h"
#include "game/screens/SettingsPanel.h"
#include "game/state/SkinCatalog.h"
#include "game/state/SoundManager.h"
#include "game/ui/UiKit.h"
#include "game/ads/BigBanner.h"
#include "game/economy/CoinBar.h"
#include "game/economy/CoinHandler.h"
#include "game/economy/Shop.h"
#include "game/play/BombExplode.h"
#include "game/play/HintSolver.h"
#include "game/play/LevelBuilder.h"
#include "game/play/LevelController.h"
#include "game/play/OnboardingHand.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/core/runtime.h"
#include "platform/physics/circle_collider.h"
#include "platform/physics/physics_layers.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/particle_effect.h"
#include "platform/render/sprite_renderer.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/safe_area.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"

namespace {
// The result cards: their top edge this far under the safe area's top (under
// the top bar's row of buttons), and their size, in canvas units.
constexpr float kResultCardTop = 185;
constexpr rt::Vec2 kResultCard{1060, 790};
}  // namespace

void SharedObjects::EnsureGameManager(rt::Runtime& rt) {
  if (GameManager::Instance) return;
  rt::Object* o = rt.CreateObject("GameManager", nullptr, false);
  o->AddComponent<GameManager>([&](GameManager& g) {
    // The shipped files, then the endless levels past them.
    g.Strips_Shipped = rt.settings().Int("levels.strips", 12);
    g.Shapes_Shipped = rt.settings().Int("levels.shapes", 12);
    const int endless = std::max(0, rt.settings().Int("levels.endless", 0));
    g.Strips_Level = g.Strips_Shipped + endless;
    g.Shapes_level = g.Shapes_Shipped + endless;
    for (int i = 0; i < SkinCatalog::Count(Spin_Item::BG); ++i)
      g.BGs.push_back(rt::Sprite::FromFile(SkinCatalog::Picture(Spin_Item::BG, i), {10.8f, 19.2f}));
    for (int i = 0; i < SkinCatalog::Count(Spin_Item::Board); ++i)
      g.Boards.push_back(rt::Sprite::FromFile(SkinCatalog::Picture(Spin_Item::Board, i), {0, 0}));
  });
  o->SetActive(true);
  SaveNotice::Ensure(rt);  // kept too: tells the player once when progress can't be saved
}

void SharedObjects::AddSoundManager(rt::Runtime& rt, const char* music) {
  rt::Object* o = rt.CreateObject("SoundManager", nullptr, false);
  auto* bg = o->AddComponent<rt::AudioSource>([&](rt::AudioSource& s) {
    s.clip = rt::AudioClip::Load(std::string("sound/") + music + ".ogg");
    s.loop = true;
    s.playOnAwake = true;
  });
  auto* fx = o->AddComponent<rt::AudioSource>();
  o->AddComponent<SoundManager>([&](SoundManager& m) {
    for (const char* c : {"click", "win", "lose", "coins", "wheel_tick", "wheel_prize"})
      m.SoundClips.push_back(rt::AudioClip::Load(std::string("sound/") + c + ".wav"));
    for (const char* c : {"bomb", "screw", "plate_knock"})
      m.GameplayClips.push_back(rt::AudioClip::Load(std::string("sound/") + c + ".wav"));
    m.audio_src_Bg = bg;
    m.audio_src_Other = fx;
  });
  o->SetActive(true);
}

void SharedObjects::AddWallet(rt::Runtime& rt) {
  rt::Object* coin = rt.templates().Has("Prefebs/Coin") ? rt.templates().Load("Prefebs/Coin") : nullptr;
  if (!coin) {
    coin = &rt.templates().Create("Prefebs/Coin", "Coin");
    coin->AddComponent<rt::SpriteRenderer>([](rt::SpriteRenderer& r) {
      r.sprite = rt::Sprite::FromFile("art/coin.svg", {0.7f, 0.7f});
      r.sortingLayerName = "Front";
    });
  }
  rt::Object* wallet = rt.CreateObject("Wallet", nullptr, false);
  wallet->AddComponent<CoinHandler>([&](CoinHandler& c) {
    c.CoinsPrefeb = coin;
    c.Spread = 0.6f;
  });
  wallet->SetActive(true);
}

void SharedObjects::AddSetBG(rt::Runtime& rt, const std::vector<rt::Image*>& images,
                             const std::vector<rt::SpriteRenderer*>& sprites) {
  rt::Object* o = rt.CreateObject("SetBG", nullptr, false);
  o->AddComponent<SetBG>([&](SetBG& s) {
    for (rt::Image* i : images) s.Bg.emplace_back(i);
    for (rt::SpriteRenderer* r : sprites) s.Sprites.emplace_back(r);
  });
  o->SetActive(true);
}

rt::SpriteRenderer* SharedObjects::AddWorldBackdrop(rt::Runtime& rt) {
  rt::Object* bg = rt.CreateObject("Background", nullptr, false);
  auto* sprite = bg->AddComponent<rt::SpriteRenderer>([](rt::SpriteRenderer& r) {
    r.sprite = rt::Sprite::FromFile("art/bg_sky.svg", {10.8f, 19.2f});
    r.sortingLayerName = "Background";
  });
  bg->AddComponent<SafeCamera>();  // the world's view fits the safe area; the backdrop still covers it all
  bg->AddComponent<CoverFit>();
  AddSetBG(rt, {}, {sprite});
  bg->SetActive(true);
  return sprite;
}

void GamePlayScreen::Build(rt::Runtime& rt) {
  SharedObjects::EnsureGameManager(rt);
  SharedObjects::AddSoundManager(rt, "music_play");

  // The background sits in the world behind everything, over the whole view.
  rt::SpriteRenderer* bgSprite = SharedObjects::AddWorldBackdrop(rt);
  // Level files are in hundredths of a world unit.
  rt::Object* levelParent = rt.CreateObject("LevelParent");
  levelParent->SetLocalPosition({0, 0.35f, 0});
  levelParent->SetLocalScale({0.01f, 0.01f, 1});

  rt::Object* canvas = UiKit::Canvas(rt, "HUD");
  // The bars and buttons, clear of a notch and of the banners showing at the top and bottom.
  rt::Object* hud = UiKit::Safe(rt, canvas);
  // The board fits between the top bar and the power buttons, whatever the insets.
  if (SafeCamera* view = bgSprite->object().GetComponent<SafeCamera>()) {
    view->Interface = canvas->GetComponent<rt::Canvas>();
    view->Top = rt.settings().Float("play.view.top", 210);
    view->Bottom = rt.settings().Float("play.view.bottom", 260);
  }
  // The panels sit on their own canvas over the HUD: while one is open its dim
  // layer takes every tap, so only the panel can be used.
  rt::Object* panels = UiKit::Canvas(rt, "Panels", 10);
  const rt::Vec2 top{0.5f, 1}, bottom{0.5f, 0}, centre{0.5f, 0.5f};
  rt::Button* home = UiKit::Button(rt, hud, "Home", "art/button_round_blue.svg", "art/icon_home.svg", "", {0, 1},
                                   {100, -110}, {144, 144});
  rt::Text* levelNo = UiKit::Label(rt, hud, "LevelNo", "LEVEL 1", 64, top, {0, -95}, {600, 90});
  rt::Text* timer = UiKit::Label(rt, hud, "Timer", "", 52, top, {0, -170}, {400, 70});
  // The coin counter at the top right; the win panel carries one at the same place.
  auto coinCounter = [&](rt::Object* parent) {
    rt::Object* bar = UiKit::Rect(rt, parent, "CoinBar", {1, 1}, {-190, -110}, {300, 100});
    bar->AddComponent<rt::Image>([](rt::Image& i) { i.sprite = rt::Sprite::FromFile("art/coin_bar.svg", {300, 100}); });
    rt::Image* icon = UiKit::Image(rt, bar, "Coin", "art/coin.svg", {0, 0.5f}, {40, 0}, {90, 90});
    rt::Text* count = UiKit::Label(rt, bar, "Count", "0", 48, centre, {30, 2}, {200, 80});
    bar->AddComponent<CoinBar>([&](CoinBar& b) {
      b.CoinText = count;
      b.CoinPos = &icon->object();
    });
  };
  coinCounter(hud);
  // Skipping the level for a video, said in words next to the video mark.
  rt::Button* skip = UiKit::Button(rt, hud, "Skip", "art/button_purple.svg", "art/icon_video.svg", "Skip", {1, 1},
                                   {-150, -260}, {220, 144});
  // A smaller mark than the kit's, so mark and word keep apart on the short button.
  skip->object().Find("Icon")->GetComponent<rt::RectTransform>()->Place(centre, {-58, 4}, {72, 72});
  skip->object().Find("Label")->GetComponent<rt::RectTransform>()->Place(centre, {30, 4}, {136, 144});
  // Help that is always right: the next move of a shortest way, and the last move taken back.
  rt::Button* hint = UiKit::Button(rt, hud, "Hint_Btn", "art/button_round_green.svg", "art/icon_hand.svg", "", {1, 1},
                                   {-100, -430}, {144, 144});
  rt::Text* hintCount = UiKit::Label(rt, &hint->object(), "Count", "", 36, {1, 0}, {-14, 18}, {80, 50});
  rt::Button* undo = UiKit::Button(rt, hud, "Undo_Btn", "art/button_round_blue.svg", "art/icon_retry.svg", "", {0, 1},
                                   {100, -260}, {144, 144});
  UiKit::Label(rt, &undo->object(), "Label", "UNDO", 30, {0.5f, 0}, {0, 10}, {140, 40});

  // The four powers in the thumb zone.
  struct Power {
    const char* name;
    const char* icon;
    float x;
  };
  const Power powers[] = {{"Bomb", "art/icon_bomb.svg", -360},
                          {"Screw", "art/icon_screw.svg", -120},
                          {"Plate", "art/icon_plate.svg", 120},
                          {"Timer", "art/icon_timer.svg", 360}};
  rt::Object* powerRow = UiKit::Fill(rt, hud, "PowerRow");
  rt::Button* powerButtons[4];
  rt::Text* powerLabels[4];
  for (int i = 0; i < 4; ++i) {
    powerButtons[i] = UiKit::Button(rt, powerRow, std::string(powers[i].name) + "_Btn", "art/button_round_orange.svg",
                                    powers[i].icon, "", bottom, {powers[i].x, 170}, {180, 180});
    if (i == 0) {
      // The bomb button's child 1 (after its icon) is its cool-down overlay.
      // Round like the button, so only the button darkens while it cools down.
      rt::Image* cooldown =
          UiKit::Image(rt, &powerButtons[0]->object(), "Cooldown", "art/button_round_grey.svg", centre, {}, {180, 180});
      cooldown->color = {0, 0, 0, 0.45f};
      cooldown->type = rt::ImageType::Filled;
      cooldown->fillMethod = rt::FillMethod::Radial;
      cooldown->object().SetActive(false);
    }
    powerLabels[i] = UiKit::Label(rt, &powerButtons[i]->object(), "Count", "Ad", 40, {1, 0}, {-22, 26}, {90, 56});
  }

  // Result panels: the dim over the whole screen, the card inside the safe
  // area just under the top bar's row of buttons, long enough to cover the
  // power buttons while the medium banner takes the bottom of the screen.
  auto panel = [&](const char* name, const char* title) {
    rt::Object* p = UiKit::Fill(rt, panels, name, false);
    p->AddComponent<rt::Image>([](rt::Image& i) { i.color = {0.05f, 0.07f, 0.12f, 0.6f}; });
    rt::Object* card = UiKit::Rect(rt, UiKit::Safe(rt, p), "Card", top, {0, -kResultCardTop - kResultCard.y / 2},
                                   kResultCard);
    card->AddComponent<rt::Image>(
        [](rt::Image& i) { i.sprite = rt::Sprite::FromFile("art/panel.svg", {kResultCard.x, kResultCard.y}); });
    rt::Text* t = UiKit::Label(rt, card, "Title", title, 76, top, {0, -100}, {800, 120});
    t->color = rt::Color::FromHex(0x3b4a6b);
    t->outline = 0;
    return card;
  };
  rt::Object* win = panel("LevelComp", "Level Complete!");
  // What the win pays, under the title; the coins fly from here to the counter.
  rt::Object* earned = UiKit::Rect(rt, win, "Earned", centre, {0, 185}, {400, 100});
  rt::Image* earnedCoin = UiKit::Image(rt, earned, "Coin", "art/coin.svg", centre, {-70, 0}, {90, 90});
  rt::Text* earnedText = UiKit::Label(rt, earned, "Amount", "+" + std::to_string(LevelController::WinCoins), 66,
                                      centre, {55, 0}, {200, 100});
  earnedText->color = rt::Color::FromHex(0xe0a100);
  earnedText->outline = 0;
  // The moves the player used against the level's par, between the coins and the Next button.
  rt::Text* movesText = UiKit::Label(rt, win, "Moves", "", 44, centre, {0, 22}, {700, 56});
  movesText->color = rt::Color::FromHex(0x3b4a6b);
  movesText->outline = 0;
  // One to three stars for the moves against par, under the coins (whose flight goes up from there).
  std::vector<rt::Ref<rt::Image>> stars;
  for (int i = 0; i < 3; ++i) {
    const float side = i == 1 ? 100.0f : 80.0f;
    rt::Image* star = UiKit::Image(rt, win, "Star" + std::to_string(i), "art/icon_star.svg", centre,
                                   {(i - 1) * 110.0f, i == 1 ? 97.0f : 89.0f}, {side, side});
    stars.emplace_back(star);
  }
  rt::Object* lose = panel("LevelFail", "Time's up!");
  // The dead end, told at once: the last move taken back, or the level again.
  rt::Object* stuck = panel("NoWayOut", "No way out");
  rt::Text* stuckText = UiKit::Label(rt, stuck, "Message", "No move can win from here.\nTake the last move back or start again.",
                                     40, centre, {0, 130}, {760, 200});
  stuckText->wrap = true;
  stuckText->color = rt::Color::FromHex(0x3b4a6b);
  stuckText->outline = 0;
  rt::Button* stuckUndo = UiKit::Button(rt, stuck, "Undo", "art/button_green.svg", "art/icon_retry.svg", "Undo", centre,
                                        {0, -40}, {520, 180});
  rt::Button* stuckRetry = UiKit::Button(rt, stuck, "Retry", "art/button_blue.svg", "art/icon_retry.svg", "Retry",
                                         centre, {0, -250}, {520, 160});
  rt::Text* loseLine = UiKit::Label(rt, lose, "Line", "Try it again, or skip it with a video", 40, centre, {0, 180},
                                    {780, 60});
  loseLine->color = rt::Color::FromHex(0x3b4a6b);
  loseLine->outline = 0;
  // The counter the win's coins fly to, over the dim at the top bar counter's
  // place, so the flight ends on a counter the player can see.
  coinCounter(win->parent());
  // The result panels carry the medium banner under their card.
  auto panelOf = [](rt::Object* card) { return card->parent()->parent(); };
  for (rt::Object* card : {win, lose})
    panelOf(card)->AddComponent<BigBanner>([](BigBanner& b) { b.pos = rt::AdPosition::Bottom; });
  rt::Object* errorCard = panel("LevelError", "Oops!");
  rt::Text* errorText = UiKit::Label(rt, errorCard, "Message", "", 40, centre, {0, 40}, {760, 360});
  errorText->wrap = true;
  errorText->color = rt::Color::FromHex(0x3b4a6b);
  errorText->outline = 0;

  rt::Button* next = UiKit::Button(rt, win, "Next", "art/button_green.svg", "art/icon_next.svg", "Next", centre,
                                   {0, -95}, {520, 170});
  rt::Button* winRetry = UiKit::Button(rt, win, "Retry", "art/button_blue.svg", "art/icon_retry.svg", "", centre,
                                       {-130, -270}, {200, 150});
  rt::Button* winHome = UiKit::Button(rt, win, "Home", "art/button_orange.svg", "art/icon_home.svg", "", centre,
                                      {130, -270}, {200, 150});
  rt::Button* retry = UiKit::Button(rt, lose, "Retry", "art/button_green.svg", "art/icon_retry.svg", "Retry", centre,
                                    {0, 15}, {520, 180});
  rt::Button* loseSkip = UiKit::Button(rt, lose, "Skip", "art/button_purple.svg", "art/icon_video.svg", "Skip",
                                       centre, {-150, -205}, {280, 150});
  rt::Button* loseHome = UiKit::Button(rt, lose, "Home", "art/button_orange.svg", "art/icon_home.svg", "", centre,
                                       {170, -205}, {200, 150});
  rt::Button* errorHome = UiKit::Button(rt, errorCard, "Home", "art/button_orange.svg", "art/icon_home.svg", "Home",
                                        centre, {0, -270}, {420, 160});

  // Coin flight pieces.
  SharedObjects::AddWallet(rt);


  // Level 1's hand, until the player has followed it once.
  rt.CreateObject("Onboarding")->AddComponent<OnboardingHand>();

  rt::Object* controllerObj = rt.CreateObject("LevelController", nullptr, false);
  LevelController* lc = controllerObj->AddComponent<LevelController>([&](LevelController& c) {
    c.Bomb_Btn = powerButtons[0];
    c.Screw_Btn = powerButtons[1];
    c.Plate_Btn = powerButtons[2];
    c.Timer_Btn = powerButtons[3];
    c.Bomb_txt = powerLabels[0];
    c.Screw_txt = powerLabels[1];
    c.Plate_txt = powerLabels[2];
    c.Timer_txt = powerLabels[3];
    c.LevelNo = levelNo;
    c.Timer = timer;
    c.LevelComp = panelOf(win);
    c.MovesText = movesText;
    c.StarImages = stars;
    c.NoWayOut = panelOf(stuck);
    c.Hint_txt = hintCount;
    c.LevelFail = panelOf(lose);
    c.UnderResult = {&skip->object(), &hint->object(), &undo->object()};
    c.LevelError = panelOf(errorCard);
    c.LevelErrorText = errorText;
    c.coin_pos = &earnedCoin->object();
    c.LevelParent = levelParent;
    c.Bg = bgSprite;
  });
  (void)lc;
  rt::Ref<LevelController> ctl(lc);
  auto bind = [&](rt::Button* b, const char* key, std::function<void(LevelController&)> f) {
    b->onClick.Add(lc, key, [ctl, f] {
      if (LevelController* c = ctl.get()) f(*c);
    });
  };
  bind(next, "next", [](LevelController& c) { c.LevelLoad(true); });
  bind(winRetry, "retry", [](LevelController& c) { c.LevelLoad(false); });
  bind(retry, "retry", [](LevelController& c) { c.LevelLoad(false); });
  bind(winHome, "home", [](LevelController& c) { c.Home(); });
  bind(loseHome, "home", [](LevelController& c) { c.Home(); });
  bind(errorHome, "home", [](LevelController& c) { c.Home(); });
  bind(home, "home", [](LevelController& c) { c.Home(); });
  bind(skip, "skip", [](LevelController& c) { c.SkipLevel(); });
  bind(loseSkip, "skip", [](LevelController& c) { c.SkipLevel(); });
  bind(hint, "hint", [](LevelController& c) { c.UseHint(); });
  bind(undo, "undo", [](LevelController& c) { c.UndoMove(); });
  bind(stuckUndo, "undo", [](LevelController& c) { c.UndoMove(); });
  bind(stuckRetry, "retry", [](LevelController& c) { c.LevelLoad(false); });
  // The solver at work on the board, a slice a frame: the hint and the dead-end check.
  rt.CreateObject("HintSolver")->AddComponent<HintSolver>();

  // ---- bomb and power shop (begin) ----
  {
    const rt::Settings& cfg = rt.settings();
    const int bombLayer = rt::PhysicsLayers::IndexOf(cfg, "Bomb");
    const float blastRadius = cfg.Float("powers.bomb.blastRadius", 1.6f);
    const rt::Vec2 middle{0.5f, 0.5f};

    // The aiming strip under the board, in the power buttons' place while it
    // shows: the slider `sd`, the drop button and a hint above them.
    rt::Object* aim = UiKit::Rect(rt, hud, "BombAim", {0.5f, 0}, {0, 105}, {1000, 130}, false);
    rt::Image* track = UiKit::Image(rt, aim, "Track", "art/bar_back.svg", middle, {-130, 0}, {640, 56});
    track->preserveAspect = false;
    track->raycastTarget = true;
    rt::Object* fillArea = UiKit::Fill(rt, &track->object(), "FillArea");
    fillArea->GetComponent<rt::RectTransform>()->Stretch(8, 8, 8, 8);
    rt::Image* fill = UiKit::Image(rt, fillArea, "Fill", "art/bar_fill.svg", middle, {}, {});
    fill->preserveAspect = false;
    fill->object().GetComponent<rt::RectTransform>()->Stretch();
    rt::Image* handle = UiKit::Image(rt, fillArea, "Handle", "art/icon_bomb.svg", {0, 0.5f}, {}, {96, 96});
    rt::Slider* sd = aim->AddComponent<rt::Slider>([&](rt::Slider& sl) {
      sl.minValue = -1;
      sl.maxValue = 1;
      sl.fillRect = fill->object().GetComponent<rt::RectTransform>();
      sl.handleRect = handle->object().GetComponent<rt::RectTransform>();
    });
    sd->SetValueWithoutNotify(0);
    rt::Button* drop = UiKit::Button(rt, aim, "Drop", "art/button_red.svg", "", "DROP", middle, {380, 0}, {240, 144});
    UiKit::Label(rt, aim, "Hint", "Slide or drag the bomb over a screw, then DROP", 36, middle, {0, 112}, {1000, 50});

    // The bomb, at rest above the board (world units).
    rt::Object* rest = rt.CreateObject("BombRest");
    rest->SetPosition({0, cfg.Float("powers.bomb.restY", 6.4f), 0});
    rt::Object* bombObj = rt.CreateObject("Bomb", rest, false);
    bombObj->SetLayer(bombLayer);
    bombObj->AddComponent<rt::AudioSource>();
    auto* body = bombObj->AddComponent<rt::RigidBody>([](rt::RigidBody& b) {
      b.freezeX = b.freezeY = true;  // held until dropped
    });
    bombObj->AddComponent<rt::CircleCollider>([](rt::CircleCollider& c) {
      c.radius = 0.35f;
      c.isTrigger = true;
    });
    bombObj->AddComponent<rt::Button>([](rt::Button& b) { b.worldRadius = 0.9f; });  // takes the drag
    rt::Object* picture = rt.CreateObject("Picture", bombObj);
    picture->AddComponent<rt::SpriteRenderer>([](rt::SpriteRenderer& r) {
      r.sprite = rt::Sprite::FromFile("art/bomb.svg", {1.0f, 1.0f});
      r.sortingLayerName = "Front";
    });
    rt::Object* area = rt.CreateObject("Area", bombObj, false);
    area->SetTag("Bomb");
    area->SetLayer(bombLayer);
    // Its own body, so what the blast touches is not taken for the falling bomb's contacts.
    area->AddComponent<rt::RigidBody>([](rt::RigidBody& b) {
      b.gravityScale = 0;
      b.freezeX = b.freezeY = true;
    });
    area->AddComponent<rt::CircleCollider>([&](rt::CircleCollider& c) {
      c.radius = blastRadius;
      c.isTrigger = true;
    });
    area->AddComponent<rt::SpriteRenderer>([&](rt::SpriteRenderer& r) {
      r.sprite = rt::Sprite::FromFile("art/blast.svg", {2 * blastRadius, 2 * blastRadius});
      r.sortingLayerName = "Effects";
    });
    rt::Object* burst = rt.CreateObject("Explosion", bombObj);
    auto* particles = burst->AddComponent<rt::ParticleEffect>([](rt::ParticleEffect& e) {
      e.sprite = rt::Sprite::FromFile("art/spark.svg", {0.4f, 0.4f});
      e.count = 24;
      e.speedMin = 2;
      e.speedMax = 5;
      e.sortingLayerName = "Effects";
    });
    BombExplode* bomb = bombObj->AddComponent<BombExplode>([&](BombExplode& b) {
      b._manager = lc;
      b.Particle = particles;
      b.Bomb = picture;
      b.Area = area;
      b.RB = body;
      b.sd = sd;
      b.Drop = drop;
      b.PowerRow = powerRow;
      b.aimHalfWidth = cfg.Float("powers.bomb.aimHalfWidth", 4.2f);
      b.lostBelowY = cfg.Float("powers.bomb.lostBelowY", -11);
    });
    drop->onClick.Add(bomb, &BombExplode::DropBomb);
    lc->Bomb = bombObj;

    // The power shop: the power on sale, its price and the player's balance.
    rt::Object* shopPanel = UiKit::Fill(rt, panels, "Shop_Panel", false);
    shopPanel->AddComponent<PanelPause>();
    shopPanel->AddComponent<rt::Image>([](rt::Image& i) { i.color = {0.05f, 0.07f, 0.12f, 0.6f}; });
    rt::Object* card = UiKit::Rect(rt, shopPanel, "Card", middle, {0, 40}, {860, 1000});
    card->AddComponent<rt::Image>([](rt::Image& i) { i.sprite = rt::Sprite::FromFile("art/panel.svg", {860, 1000}); });
    const rt::Color ink = rt::Color::FromHex(0x3b4a6b);
    rt::Text* title = UiKit::Label(rt, card, "Title", "Power Shop", 72, {0.5f, 1}, {0, -110}, {700, 110});
    title->color = ink;
    title->outline = 0;
    struct Offer {
      const char* name;
      const char* icon;
      const char* line;
    };
    const Offer offers[] = {{"Bomb", "art/icon_bomb.svg", "Blows out the screws where it lands"},
                            {"Screw", "art/icon_screw.svg", "Takes out one screw"},
                            {"Plate", "art/icon_plate.svg", "Takes out one plate"},
                            {"Timer", "art/icon_timer.svg", "Adds 20 seconds to the clock"},
                            {"Hint", "art/icon_hand.svg", "Shows the next move of a shortest way"}};
    std::vector<rt::Ref<rt::Object>> items;
    for (const Offer& o : offers) {
      rt::Object* item = UiKit::Rect(rt, card, std::string("Item_") + o.name, middle, {0, 60}, {760, 400}, false);
      // The white icon on the power buttons' orange disc reads on the cream card.
      rt::Image* disc = UiKit::Image(rt, item, "Disc", "art/button_round_orange.svg", middle, {0, 85}, {200, 200});
      UiKit::Image(rt, &disc->object(), "Icon", o.icon, middle, {0, 4}, {124, 124});
      // The line sits between the disc and the buy button, clear of both.
      rt::Text* line = UiKit::Label(rt, item, "Line", o.line, 38, middle, {0, -45}, {760, 60});
      line->color = ink;
      line->outline = 0;
      items.emplace_back(item);
    }
    rt::Button* buy = UiKit::Button(rt, card, "Coin_Btn", "art/button_green.svg", "art/coin.svg", "3 for 1000", middle,
                                    {0, -160}, {560, 150});
    rt::Button* video = UiKit::Button(rt, card, "Rewarded_Btn", "art/button_purple.svg", "art/icon_video.svg", "1 free",
                                      middle, {0, -330}, {560, 150});
    rt::Button* close = UiKit::Button(rt, card, "Close", "art/button_round_red.svg", "art/icon_close.svg", "", {1, 1},
                                      {-30, -30}, {144, 144});
    rt::Object* wallet = UiKit::Rect(rt, card, "Balance", {0.5f, 1}, {0, -210}, {400, 80});
    UiKit::Image(rt, wallet, "Coin", "art/coin.svg", {0, 0.5f}, {60, 0}, {70, 70});
    rt::Text* balance = UiKit::Label(rt, wallet, "Count", "0", 50, middle, {30, 0}, {280, 80});
    balance->color = ink;
    balance->outline = 0;
    shopPanel->AddComponent<Shop>([&](Shop& sh) {
      sh.Items = items;
      sh.Coin_Btns = {buy};
      sh.Rewarded_Btns = {video};
      sh.Balance = balance;
    });
    close->onClick.Add(lc, "close shop", [] {
      if (GameManager* gm = GameManager::Instance.get()) gm->Shop_Check(false);
    });
    lc->Shop_Panel = shopPanel;
    if (GameManager* gm = GameManager::Instance.get()) gm->Shop = shopPanel;
  }
  // ---- bomb and power shop (end) ----

  // --- Screen switcher and settings panel
  // Home goes through the loading screen. The gear next to home opens the
  // settings panel with the sound and music toggles; its close button shuts it.
  {
    lc->Scene = rt.CreateObject("GotoScene")->AddComponent<GotoScene>();
    rt::Button* gear = UiKit::Button(rt, hud, "Settings", "art/button_round_blue.svg", "art/icon_gear.svg", "",
                                     {0, 1}, {260, -110}, {144, 144});
    SettingsPanel::Build(rt, panels)->AddComponent<PanelPause>();
    gear->onClick.Add(gear, "open", [] {
      if (GameManager* gm = GameManager::Instance.get()) gm->Settings(true);
    });
  }
  controllerObj->SetActive(true);
  // Escape (the back key) first closes the open settings panel, then the
  // shop; with neither open it goes home, as the home button does.
  if (rt::UiSystem* ui = rt.GetSystem<rt::UiSystem>())
    ui->AddBackHandler(lc, [ctl] {
      LevelController* c = ctl.get();
      if (!c) return;
      GameManager* gm = GameManager::Instance.get();
      if (gm && gm->Setting_Pannel && gm->Setting_Pannel->activeSelf()) gm->Settings(false);
      else if (gm && gm->Shop && gm->Shop->activeSelf()) gm->Shop_Check(false);
      else c->Home();
    });
}
