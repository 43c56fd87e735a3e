/*
 * Builds, edits and runs entry lists that are shared and never modified. Combine and Remove return
 * either an existing list or a newly built one, so a copy held elsewhere keeps its contents.
 * Invoke walks such a list and checks each target just before its entry runs.
 */
#include "platform/services/delegate.h"

namespace rt {

bool Delegate::Entry::SameAs(const Entry& o) const {
  // The callable itself is not compared: two keyed entries with the same target and name are equal
  // even if their functions differ.
  if (hasTarget != o.hasTarget || key != o.key || name != o.name) return false;
  return !hasTarget || target.SameAs(o.target);
}

Delegate::Delegate(Entry entry) : entries_(std::make_shared<const List>(List{std::move(entry)})) {}

Delegate::Delegate(void (*op)()) : Delegate(Entry{RefBase(), false, KeyOf(op), {}, op}) {}

Delegate::Delegate(const Living* target, std::string key, std::function<void()> op)
    : Delegate(Entry{RefBase(target), target != nullptr, Key{}, std::move(key), std::move(op)}) {}

Delegate Delegate::Combine(const Delegate& a, const Delegate& b) {
  if (b.empty()) return a;
  if (a.empty()) return b;
  auto list = std::make_shared<List>(*a.entries_);
  list->insert(list->end(), b.entries_->begin(), b.entries_->end());
  return Delegate(std::shared_ptr<const List>(std::move(list)));
}

Delegate Delegate::Remove(const Delegate& from, const Delegate& what) {
  const size_t n = from.size(), m = what.size();
  // Ruling out m > n also keeps the unsigned n - m below from wrapping.
  if (m == 0 || m > n) return from;
  // Tries the last possible position first. Removing [B] from [A, B, A, B] gives n = 4 and m = 1,
  // matches at start 3 and leaves [A, B, A].
  for (size_t start = n - m + 1; start-- > 0;) {
    bool match = true;
    for (size_t k = 0; k < m && match; ++k) match = (*from.entries_)[start + k].SameAs((*what.entries_)[k]);
    if (!match) continue;
    if (n == m) return Delegate();
    auto list = std::make_shared<List>();
    list->reserve(n - m);
    list->insert(list->end(), from.entries_->begin(), from.entries_->begin() + static_cast<std::ptrdiff_t>(start));
    list->insert(list->end(), from.entries_->begin() + static_cast<std::ptrdiff_t>(start + m), from.entries_->end());
    return Delegate(std::shared_ptr<const List>(std::move(list)));
  }
  return from;
}

void Delegate::Invoke() const {
  if (!entries_) return;
  // The list is immutable and held here, so entries that change the delegate
  // they came from do not disturb this run.
  std::shared_ptr<const List> keep = entries_;
  // An entry whose target was destroyed by an earlier entry of this same run is skipped too.
  for (const Entry& e : *keep)
    if (e.Alive()) e.op();
}

size_t Delegate::liveCount() const {
  size_t n = 0;
  if (entries_)
    for (const Entry& e : *entries_) n += e.Alive() ? 1 : 0;
  return n;
}

bool Delegate::operator==(const Delegate& other) const {
  // Equal sizes also protect the loop: two empty delegates never reach the null entries_.
  if (size() != other.size()) return false;
  for (size_t i = 0; i < size(); ++i)
    if (!(*entries_)[i].SameAs((*other.entries_)[i])) return false;
  return true;
}

}  // namespace rt
