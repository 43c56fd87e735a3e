#include "SkinsPanel.h"

#include <string>

#include "game/ui/GridFit.h"
#include "game/state/SkinCatalog.h"
#include "game/ui/UiKit.h"
#include "game/economy/BGBranchSpin.h"
#include "game/economy/Spin.h"
#include "game/economy/UnlockItem.h"
#include "platform/core/runtime.h"
#include "platform/core/settings.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace {

constexpr float kTile = 250;
constexpr float kColumn = 300;  // from one column's centre to the next
constexpr float kRow = 280;     // from one row's centre to the next
constexpr int kColumns = 3;

// An overlay over the whole tile, hidden until its state shows it.
rt::Object* Overlay(rt::Runtime& rt, rt::Object* tile, const char* name, const char* art, bool active) {
  rt::Object* o = &UiKit::Image(rt, tile, name, art, {0.5f, 0.5f}, {}, {kTile, kTile})->object();
  o->SetActive(active);
  return o;
}

UnlockItem* Tile(rt::Runtime& rt, rt::Object* cells, Spin_Item kind, int index, int rows, BGBranchSpin& panel) {
  const int row = index / kColumns, column = index % kColumns;
  const rt::Vec2 at{(column - 1) * kColumn, ((rows - 1) / 2.0f - row) * kRow};
  rt::Object* o = UiKit::Rect(rt, cells, "Tile" + std::to_string(index + 1), {0.5f, 0.5f}, at, {kTile, kTile}, false);
  o->AddComponent<rt::Image>([](rt::Image& i) { i.sprite = rt::Sprite::FromFile("art/tile.svg", {kTile, kTile}); });
  o->AddComponent<rt::Button>();
  // The picture sits in the tile's well: a background or board fitted whole, a screw head larger.
  const float picture = kind == Spin_Item::Screw ? 150 : 176;
  UiKit::Image(rt, o, "Preview", SkinCatalog::Picture(kind, index), {0.5f, 0.5f}, {0, 2}, {picture, picture});
  rt::Object* lock = Overlay(rt, o, "Lock", "art/tile_veil.svg", true);
  // The padlock sits in a corner, so the locked skin still shows what it is.
  UiKit::Image(rt, lock, "Padlock", "art/icon_padlock.svg", {1, 0}, {-58, 58}, {84, 84});
  rt::Object* selected = Overlay(rt, o, "Selected", "art/tile_selected_ring.svg", false);
  rt::Object* glow = Overlay(rt, o, "Glow", "art/tile_glow.svg", false);
  rt::Object* tag = &UiKit::Image(rt, o, "NewTag", "art/tag_new.svg", {0, 1}, {54, -22}, {116, 58})->object();
  tag->SetActive(false);
  UnlockItem* item = o->AddComponent<UnlockItem>([&](UnlockItem& u) {
    u.Glow = glow;
    u.Spin = &panel;
    u.Selected = selected;
    u.NewTag = tag;
    u.Lock = lock;
    u.itemId = index + 1;
    u.BG = kind == Spin_Item::BG;
    u.Board = kind == Spin_Item::Board;
    u.Screw = kind == Spin_Item::Screw;
  });
  o->SetActive(true);
  return item;
}

std::vector<rt::Ref<UnlockItem>>& TilesOf(BGBranchSpin& panel, Spin_Item kind) {
  return kind == Spin_Item::BG ? panel.BG_Spin_Items : kind == Spin_Item::Board ? panel.Board_Spin_Items
                                                                                : panel.Screw_Spin_Items;
}

}  // namespace

Spin* SkinsPanel::BuildPage(rt::Runtime& rt, rt::Object* page, Spin_Item kind, BGBranchSpin& panel) {
  // The grid sits in the middle of the room between the page's title and the
  // wheel's button, scaled down as a whole when that room is short (a notch,
  // banners, a small tablet).
  rt::Object* grid = UiKit::Fill(rt, page, "Grid");
  grid->GetComponent<rt::RectTransform>()->Stretch(0, 250, 0, 140);
  std::vector<rt::Ref<UnlockItem>>& tiles = TilesOf(panel, kind);
  const int count = SkinCatalog::Count(kind), rows = (count + kColumns - 1) / kColumns;
  grid->AddComponent<GridFit>([&](GridFit& f) {
    f.rows = rows;
    f.cell = kTile;
    f.gap = kRow - kTile;
  });
  rt::Object* cells = UiKit::Rect(rt, grid, "Cells", {0.5f, 0.5f}, {}, {kColumns * kColumn, rows * kRow});
  for (int i = 0; i < count; ++i) tiles.emplace_back(Tile(rt, cells, kind, i, rows, panel));

  // The wheel's button: "SPIN" over its price.
  rt::Button* button =
      UiKit::Button(rt, page, "SpinButton", "art/button_orange.svg", "art/icon_spin.svg", "SPIN", {0.5f, 0},
                    {0, 130}, {560, 190});
  rt::Object* label = button->object().Find("Label");
  if (label) label->GetComponent<rt::RectTransform>()->SetAnchoredPosition({40, 30});
  rt::Object* price = UiKit::Rect(rt, &button->object(), "Price", {0.5f, 0.5f}, {40, -40}, {300, 64});
  UiKit::Image(rt, price, "Coin", "art/coin.svg", {0.5f, 0.5f}, {-70, 0}, {58, 58});
  rt::Text* tag = UiKit::Label(rt, price, "Amount", "", 50, {0.5f, 0.5f}, {30, 2}, {180, 64});
  const std::string key = std::string("skins.spinPrice.") + SkinCatalog::KindText(kind);
  Spin* wheel = page->AddComponent<Spin>([&](Spin& s) {
    s.spinButton = button;
    s.Spin_price = rt.settings().Int(key, 300);
    s.Spin_Tag = tag;
    s.spin_Item = kind;
    s.Manager = &panel;
  });
  wheel->SetEnabled(false);  // the page bar enables the wheel of the page on show
  return wheel;
}

rt::Button* SkinsPanel::RewardButton(rt::Runtime& rt, rt::Object* parent, BGBranchSpin& panel, rt::Vec2 anchor,
                                     rt::Vec2 offset) {
  rt::Button* b = UiKit::Button(rt, parent, "RewardCoins", "art/button_round_purple.svg", "art/icon_video.svg", "",
                                anchor, offset, {160, 160});
  UiKit::Image(rt, &b->object(), "Coin", "art/coin.svg", {1, 0}, {-30, 34}, {70, 70});
  rt::Text* amount = UiKit::Label(rt, &b->object(), "Amount", "+" + std::to_string(BGBranchSpin::kRewardCoins), 40,
                                  {0.5f, 0}, {0, -30}, {220, 56});
  (void)amount;
  rt::Ref<BGBranchSpin> manager(&panel);
  rt::Ref<rt::Object> self(&b->object());
  b->onClick.Add(&panel, "reward coins", [manager, self] {
    if (BGBranchSpin* m = manager.get()) m->RewardCoin(self.get());
  });
  return b;
}
