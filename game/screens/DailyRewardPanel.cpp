/*
 * Builds the daily reward's panel, indicator and pop-up in code and hands the pieces to a
 * DailyReward component. The helpers make labels, sliced pictures, covers and day slots; Build
 * reads the amounts, places everything, creates the component last and then wires the buttons. The
 * handlers here only play the click and show or hide the two covers. They reach their targets
 * through references that are tested at each click.
 */
#include "DailyRewardPanel.h"

#include <string>
#include <vector>

#include "game/ui/PopIn.h"
#include "game/ui/UiKit.h"
#include "game/economy/DailyReward.h"
#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace {

const rt::Vec2 kMiddle{0.5f, 0.5f};
const rt::Color kInk = rt::Color::FromHex(0x3b4a6b);

// Takes the kit's label and drops its outline and shadow, for plain dark text on the cards. The
// offset counts from the parent's centre.
rt::Text* InkLabel(rt::Runtime& rt, rt::Object* parent, const std::string& name, const std::string& text, float size,
                   rt::Vec2 offset, rt::Vec2 box) {
  rt::Text* t = UiKit::Label(rt, parent, name, text, size, kMiddle, offset, box);
  t->color = kInk;
  t->outline = 0;
  t->shadowOffset = {};
  return t;
}

// A picture stretched over its box with its rounded corners kept.
rt::Image* Sliced(rt::Runtime& rt, rt::Object* parent, const std::string& name, const std::string& art, rt::Vec2 offset,
                  rt::Vec2 size, float border) {
  rt::Image* i = UiKit::Image(rt, parent, name, art, kMiddle, offset, size);
  i->preserveAspect = false;
  i->type = rt::ImageType::Sliced;
  i->border = {border, border, border, border};
  return i;
}

// A dimmed cover over the whole screen that takes every tap while it is shown.
rt::Object* Cover(rt::Runtime& rt, rt::Object* canvas, const std::string& name) {
  // Created inactive, so neither the panel nor the pop-up shows until something activates it.
  rt::Object* cover = UiKit::Fill(rt, canvas, name, false);
  cover->AddComponent<rt::Image>([](rt::Image& i) { i.color = {0.05f, 0.07f, 0.12f, 0.65f}; });
  return cover;
}

// One day slot: its tile, "Day N", the coin still to come (Lock) or the tick
// of a claim (Unlock), the amount, and a ring round the slot the next claim pays.
RewardPref* Slot(rt::Runtime& rt, rt::Object* card, int day, int amount, rt::Vec2 at, rt::Vec2 size) {
  // More than twice as wide as high means the large layout: 850 by 240 qualifies (850 > 480), 270
  // by 280 does not. The day counts from 0 here and from 1 in the name and title.
  const bool large = size.x > size.y * 2;
  rt::Object* o = UiKit::Rect(rt, card, "Day" + std::to_string(day + 1), kMiddle, at, size);
  Sliced(rt, o, "Tile", "art/tile.svg", {}, size, 70);
  // The ring is 16 units larger than the tile each way, so 8 stand out on every side.
  rt::Image* ring = Sliced(rt, o, "Current", "art/tile_today_ring.svg", {}, size + rt::Vec2{16, 16}, 70);
  // The coin (or its tick) on the right of the large slot, in the middle of a small one.
  const rt::Vec2 picture = large ? rt::Vec2{size.x / 2 - 170, 0} : rt::Vec2{0, 4};
  // In the 850 wide slot the coin is centred at 425 - 170 = 255 and spans 160 to 350. The text
  // column, 480 wide around -130, ends at 110, so the two keep apart.
  const float coinSize = large ? 190 : 120;
  const rt::Vec2 textColumn = large ? rt::Vec2{-130, 0} : rt::Vec2{0, 0};
  // In a small slot, 280 high, the title sits at 140 - 50 = 90 and the amount at -140 + 52 = -88,
  // above and below the coin.
  InkLabel(rt, o, "Title", "Day " + std::to_string(day + 1), large ? 56 : 42,
           textColumn + rt::Vec2{0, large ? 52 : size.y / 2 - 50}, {large ? 480 : size.x - 20, 70});
  rt::Text* value = InkLabel(rt, o, "RewardValue", "", large ? 68 : 48,
                             textColumn + rt::Vec2{0, large ? -48 : -size.y / 2 + 52}, {large ? 480 : size.x - 20, 80});
  rt::Object* lock = UiKit::Rect(rt, o, "Lock", kMiddle, picture, {coinSize, coinSize});
  UiKit::Image(rt, lock, "Coin", "art/coin.svg", kMiddle, {}, {coinSize, coinSize});
  // Hidden at first, with the same place and size as Lock, so showing one and hiding the other
  // swaps coin and tick in place.
  rt::Object* unlock = UiKit::Rect(rt, o, "Unlock", kMiddle, picture, {coinSize, coinSize}, false);
  UiKit::Image(rt, unlock, "Badge", "art/button_round_green.svg", kMiddle, {}, {coinSize, coinSize});
  UiKit::Image(rt, unlock, "Tick", "art/icon_check.svg", kMiddle, {0, 4}, {coinSize * 0.66f, coinSize * 0.66f});
  return o->AddComponent<RewardPref>([&](RewardPref& p) {
    p.RewardValue = value;
    p.Lock = lock;
    p.Unlock = unlock;
    p.Current = &ring->object();
    p.Contentrewards.Value = amount;
  });
}

// Returns exactly maxStreakCount amounts whatever the setting holds: a short list is filled up
// with 0 and a long one is cut. Build reads indexes 0 to 6 without a check, so maxStreakCount must
// be at least 7.
std::vector<int> Amounts(rt::Runtime& rt) {
  const rt::DataNode list = rt.settings().Node("daily.rewards");
  std::vector<int> amounts;
  for (size_t i = 0; i < list.Size(); ++i) amounts.push_back(list.At(i).AsInt(0));
  if (static_cast<int>(amounts.size()) != DailyReward::maxStreakCount)
    rt::Log::Write("Daily reward: daily.rewards holds " + std::to_string(amounts.size()) + " amounts, " +
                   std::to_string(DailyReward::maxStreakCount) + " wanted; missing days pay 0");
  amounts.resize(DailyReward::maxStreakCount, 0);
  return amounts;
}

}  // namespace

DailyRewardPanel DailyRewardPanel::Build(rt::Runtime& rt, rt::Object* canvas, rt::Button* entry) {
  // --- the panel
  rt::Object* panel = Cover(rt, canvas, "Daily_Panel");
  const rt::Vec2 cardSize{940, 1360};
  rt::Object* card = UiKit::Rect(rt, panel, "Card", kMiddle, {0, -30}, cardSize);
  card->AddComponent<PopIn>();
  card->AddComponent<rt::Image>([&](rt::Image& i) {
    i.sprite = rt::Sprite::FromFile("art/panel.svg", {900, 1100});
    i.type = rt::ImageType::Sliced;
    i.border = {90, 90, 90, 90};
  });
  InkLabel(rt, card, "Title", "Daily Reward", 76, {0, 590}, {700, 110});
  rt::Object* statusPill = UiKit::Rect(rt, card, "StatusLine", kMiddle, {0, 480}, {480, 90});
  statusPill->AddComponent<rt::Image>([](rt::Image& i) {
    i.sprite = rt::Sprite::FromFile("art/coin_bar.svg", {340, 100});
    i.type = rt::ImageType::Sliced;
    i.border = {50, 50, 50, 50};
  });
  rt::Text* status = UiKit::Label(rt, statusPill, "Status", "", 54, kMiddle, {0, 2}, {440, 90});

  const std::vector<int> amounts = Amounts(rt);
  std::vector<rt::Ref<RewardPref>> slots;
  for (int day = 0; day < 6; ++day) {
    // Three columns 290 apart and two rows 300 apart: day 0 lands at (-290, 270), day 2 at (290,
    // 270) and day 3 at (-290, -30). Slots of 270 by 280 leave gaps of 20 both ways.
    const rt::Vec2 at{static_cast<float>(day % 3 - 1) * 290.0f, day < 3 ? 270.0f : -30.0f};
    slots.emplace_back(Slot(rt, card, day, amounts[static_cast<size_t>(day)], at, {270, 280}));
  }
  // As wide as the three columns together (2 x 290 + 270 = 850). The second row ends at -170 and
  // this slot starts at -310 + 120 = -190, which keeps the gap of 20.
  slots.emplace_back(Slot(rt, card, 6, amounts[6], {0, -310}, {850, 240}));

  rt::Button* claim =
      UiKit::Button(rt, card, "ClaimBtn", "art/button_green.svg", "", "Claim", kMiddle, {0, -540}, {560, 150});
  rt::Text* claimText = claim->object().GetComponentInChildren<rt::Text>(true);
  rt::Button* close = UiKit::Button(rt, card, "Close", "art/button_round_red.svg", "art/icon_close.svg", "", {1, 1},
                                    {-70, -70}, {144, 144});

  // --- the indicator: a badge on the menu's entry (on the Claim button when there is none)
  rt::Object* badgeOwner = entry ? &entry->object() : &claim->object();
  // A child of its owner, so it can be seen only while that button is; without an entry that means
  // only while the panel is open.
  rt::Object* indicate = UiKit::Rect(rt, badgeOwner, "Indicate", {1, 1}, {-16, -16}, {64, 64}, false);
  UiKit::Image(rt, indicate, "Dot", "art/button_round_red.svg", kMiddle, {}, {64, 64});
  UiKit::Label(rt, indicate, "Mark", "!", 44, kMiddle, {0, 2}, {60, 60});

  // --- the pop-up
  rt::Object* popup = Cover(rt, canvas, "PopupReward");
  rt::Object* popCard = UiKit::Rect(rt, popup, "Card", kMiddle, {0, 40}, {780, 860});
  popCard->AddComponent<PopIn>();
  popCard->AddComponent<rt::Image>([](rt::Image& i) {
    i.sprite = rt::Sprite::FromFile("art/panel.svg", {900, 1100});
    i.type = rt::ImageType::Sliced;
    i.border = {90, 90, 90, 90};
  });
  UiKit::Image(rt, popCard, "Badge", "art/button_round_orange.svg", kMiddle, {0, 110}, {270, 270});
  UiKit::Image(rt, popCard, "Gift", "art/icon_gift.svg", kMiddle, {0, 116}, {180, 180});
  InkLabel(rt, popCard, "Title", "Daily Reward!", 72, {0, 330}, {700, 100});
  InkLabel(rt, popCard, "Line", "Your coins for today are ready", 42, {0, -90}, {700, 70});
  rt::Button* open =
      UiKit::Button(rt, popCard, "Open", "art/button_green.svg", "", "Collect", kMiddle, {0, -270}, {480, 160});
  rt::Button* popClose = UiKit::Button(rt, popCard, "Close", "art/button_round_red.svg", "art/icon_close.svg", "",
                                       {1, 1}, {-30, -30}, {144, 144});

  // --- the component, on an object of its own that stays active with the screen
  DailyReward* reward =
      UiKit::Rect(rt, canvas, "DailyReward", kMiddle, {}, {0, 0})->AddComponent<DailyReward>([&](DailyReward& d) {
        d.Status = status;
        d.ClaimBtn = claim;
        d.ClaimText = claimText;
        d.Indicate = indicate;
        d.PopupReward = popup;
        // The order matters: index k is day k + 1, as the slots were added above.
        d.rewardPref = slots;
      });

  rt::Ref<DailyReward> self(reward);
  rt::Ref<rt::Object> panelRef(panel), popupRef(popup);
  // Shared by three buttons: the pop-up closes in each case, and the panel ends up shown or hidden
  // as the argument says.
  auto show = [self, panelRef, popupRef](bool panelShown) {
    if (DailyReward* d = self.get()) d->SoundClick();
    if (rt::Object* p = popupRef.get()) p->SetActive(false);
    if (rt::Object* p = panelRef.get()) p->SetActive(panelShown);
  };
  // Only the click sound is attached here; the button itself went to DailyReward as ClaimBtn.
  claim->onClick.Add(claim, "click", [self] {
    if (DailyReward* d = self.get()) d->SoundClick();
  });
  close->onClick.Add(close, "close", [show] { show(false); });
  // Collect pays nothing in this handler; it swaps the pop-up for the panel, where the Claim
  // button is.
  open->onClick.Add(open, "open", [show] { show(true); });
  popClose->onClick.Add(popClose, "close", [show] { show(false); });
  return {reward, panel, popup};
}
