#include "platform/services/atomic_delegate.h"

namespace rt {

AtomicDelegate::~AtomicDelegate() {
  delete current_.load();
  FreeChain(retired_.load());
}

void AtomicDelegate::FreeChain(Node* node) {
  while (node) {
    Node* next = node->nextRetired;
    delete node;
    node = next;
  }
}

void AtomicDelegate::Retire(Node* node) const {
  Node* head = retired_.load();
  do node->nextRetired = head;
  while (!retired_.compare_exchange_weak(head, node));
}

void AtomicDelegate::Leave() const {
  // Claim the retired nodes first, then count ourselves out. Every node in
  // the claim was replaced before the claim; any thread that could still hold
  // one entered before it was replaced and is still counted, so when we are
  // the last one out nobody can.
  Node* claimed = retired_.exchange(nullptr);
  if (active_.fetch_sub(1) == 1) {
    FreeChain(claimed);
    return;
  }
  if (!claimed) return;
  Node* tail = claimed;
  while (tail->nextRetired) tail = tail->nextRetired;
  Node* head = retired_.load();
  do tail->nextRetired = head;
  while (!retired_.compare_exchange_weak(head, claimed));
}

void AtomicDelegate::Add(const Delegate& d) {
  if (d.empty()) return;
  Enter();
  Node* seen = current_.load();
  Node* fresh = new Node{Delegate::Combine(seen ? seen->value : Delegate(), d)};
  while (!current_.compare_exchange_weak(seen, fresh))
    fresh->value = Delegate::Combine(seen ? seen->value : Delegate(), d);
  if (seen) Retire(seen);
  Leave();
}

void AtomicDelegate::Remove(const Delegate& d) {
  Enter();
  Node* seen = current_.load();
  for (;;) {
    if (!seen) break;
    Delegate without = Delegate::Remove(seen->value, d);
    if (without.size() == seen->value.size()) break;  // not there: leave the field as it was
    Node* fresh = without.empty() ? nullptr : new Node{std::move(without)};
    if (current_.compare_exchange_weak(seen, fresh)) {
      Retire(seen);
      break;
    }
    delete fresh;
  }
  Leave();
}

Delegate AtomicDelegate::Get() const {
  Enter();
  Node* seen = current_.load();
  Delegate copy = seen ? seen->value : Delegate();
  Leave();
  return copy;
}

void AtomicDelegate::Reset() {
  delete current_.exchange(nullptr);
  FreeChain(retired_.exchange(nullptr));
}

}  // namespace rt
