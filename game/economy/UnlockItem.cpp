/*
 * Keeps one skin tile's flags in the key-value store and redraws the tile from them. Buying,
 * selecting and deselecting write their flag first, then go through CheckItem_Lock, which reads
 * the flags back and sets the overlays. GetId's string is both part of the flag keys and the key
 * of the kind's selected index.
 */
#include "UnlockItem.h"

#include "BGBranchSpin.h"
#include "game/state/SaveKeys.h"
#include "game/ui/SetBG.h"
#include "game/state/SoundManager.h"
#include "platform/core/key_value_store.h"
#include "platform/core/log.h"
#include "platform/ui/button.h"

std::string UnlockItem::GetId() const { return BG ? SaveKeys::BG : Board ? SaveKeys::Board : SaveKeys::Screw; }

void UnlockItem::OnCreate() {
  Btn = GetComponent<rt::Button>();
  if (rt::Button* b = Btn.get()) b->onClick.Add(this, &UnlockItem::SelectItem);
}

bool UnlockItem::CheckItem_Purchase() const { return store().GetInt(SaveKeys::SkinOwned(GetId(), itemId)) == 1; }

void UnlockItem::CheckItem_Lock() {
  const std::string k = GetId();
  rt::KeyValueStore& s = store();
  // SkinFirst limits the gift to one time per kind; without it, item 1 would be selected again
  // whenever its tile is enabled.
  if (itemId == 1 && s.GetInt(SaveKeys::SkinFirst(k)) == 0) {
    // The free first item: given, owned and selected together or not at all.
    rt::KeyValueStore::Transaction first(s);
    first.LogAfterCommit("unlock First" + k);
    s.SetInt(SaveKeys::SkinIsNew(k, itemId), 1);
    s.SetInt(SaveKeys::SkinFirst(k), 1);
    s.SetInt(SaveKeys::SkinOwned(k, itemId), 1);
    s.SetInt(SaveKeys::SkinSelect(k, itemId), 1);
    first.Commit();
  }
  if (!CheckItem_Purchase()) {
    Change_Image(false, true);
    return;
  }
  // The flag is inverted: 0 shows the tag, 1 means it was dismissed.
  if (rt::Object* tag = NewTag.get()) tag->SetActive(s.GetInt(SaveKeys::SkinIsNew(k, itemId)) == 0);
  if (s.GetInt(SaveKeys::SkinSelect(k, itemId)) != 1) {
    Change_Image(false, false);
    return;
  }
  // The saved index counts from 0, so item 3 stores 2.
  s.SetInt(k, itemId - 1);
  if (BG)
    if (SetBG* bg = SetBG::Instance.get()) bg->ChangeBG();
  Change_Image(true, false);
}

void UnlockItem::Change_Image(bool _Select, bool _Lock) {
  if (rt::Object* o = Selected.get()) o->SetActive(_Select);
  if (rt::Object* o = Lock.get()) o->SetActive(_Lock);
}

void UnlockItem::PurchaseIt() {
  rt::KeyValueStore::Transaction purchase(store());
  store().SetInt(SaveKeys::SkinOwned(GetId(), itemId), 1);
  if (rt::Object* g = Glow.get()) g->SetActive(false);
  // Runs before the commit, so the store's reads must already see the owned flag set above.
  CheckItem_Lock();
  purchase.Commit();
}

void UnlockItem::SelectItem() {
  if (!CheckItem_Purchase() || onWheel) return;
  const std::string k = GetId();
  // The old selection's flag, the new one's and the kind's index change together.
  rt::KeyValueStore::Transaction select(store());
  store().SetInt(SaveKeys::SkinIsNew(k, itemId), 1);
  if (rt::Object* tag = NewTag.get()) tag->SetActive(false);
  // Must precede the write below, or clearing the kind's selection could also clear this tile's
  // new flag.
  if (BGBranchSpin* panel = Spin.get()) panel->Deselect(k);
  store().SetInt(SaveKeys::SkinSelect(k, itemId), 1);
  if (SoundManager* sound = SoundManager::Instance.get()) sound->PlaySingleSound(0, false);
  CheckItem_Lock();
  select.Commit();
}

void UnlockItem::DeselectItem() {
  store().SetInt(SaveKeys::SkinSelect(GetId(), itemId), 0);
  CheckItem_Lock();
}
