// A delegate field that several threads may change at once without a lock.
//
// Add and Remove read the current list, build the combined list (or the list
// without the last entry equal to the given one) and store it with a
// compare-and-exchange against the value read, starting again with the value
// found when another thread got in between. Removing what is not there leaves
// the field as it was. Invoke reads the field once and runs that list.
//
// Reclamation: lists are immutable nodes. A replaced node is retired, not
// freed, and retired nodes are freed by whichever thread leaves the field last
// (no other thread inside Add, Remove or Get at that moment); a thread that is
// not last hands the retired nodes on. Every step is a single atomic operation
// on a pointer or a counter, so no thread ever waits for another.
#pragma once

#include <atomic>

#include "platform/services/delegate.h"

namespace rt {

class AtomicDelegate {
 public:
  AtomicDelegate() = default;
  ~AtomicDelegate();
  AtomicDelegate(const AtomicDelegate&) = delete;
  AtomicDelegate& operator=(const AtomicDelegate&) = delete;

  void Add(const Delegate& d);
  void Remove(const Delegate& d);
  // The current list (a snapshot: later changes do not touch it).
  Delegate Get() const;
  // Reads the field once and, when it is not empty, runs every entry in order.
  void Invoke() const { Get().Invoke(); }
  bool empty() const { return Get().empty(); }
  // Back to empty. Only while no other thread uses the field (a fresh run in tests).
  void Reset();

 private:
  struct Node {
    Delegate value;
    Node* nextRetired = nullptr;
  };
  // Brackets every access: nodes read inside stay valid until Leave.
  void Enter() const { active_.fetch_add(1); }
  void Leave() const;
  void Retire(Node* node) const;
  static void FreeChain(Node* node);

  std::atomic<Node*> current_{nullptr};
  mutable std::atomic<int> active_{0};
  mutable std::atomic<Node*> retired_{nullptr};
};

}  // namespace rt
