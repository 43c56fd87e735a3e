#include "BoardReader.h"

#include <cstdlib>

#include "LevelController.h"
#include "Plates.h"
#include "Screw.h"
#include "ScrewCheck.h"
#include "PlateCheck.h"
#include "RemoveLock.h"
#include "game/state/GameManager.h"
#include "platform/core/data.h"
#include "platform/physics/collider.h"
#include "platform/physics/hinge_joint.h"
#include "platform/physics/rigid_body.h"
#include "platform/core/settings.h"

namespace {

// "Plate3" -> 3 (the builder's names), -1 otherwise.
int Number(const std::string& name, const char* prefix) {
  const std::string p(prefix);
  if (name.size() <= p.size() || name.compare(0, p.size(), p) != 0) return -1;
  char* end = nullptr;
  const long n = std::strtol(name.c_str() + p.size(), &end, 10);
  return end && *end == 0 && n >= 0 && n < 64 ? static_cast<int>(n) : -1;
}

// The holes whose screws' joints hold the plate now (bit per hole number).
template <class LevelT>
uint64_t HeldAt(const LevelT& level, const rt::Object& plate) {
  const auto* body = plate.GetComponent<rt::RigidBody>();
  uint64_t at = 0;
  if (!body) return at;
  for (auto& ref : level._Screws) {
    auto* h = ref.get();
    const int i = h ? BoardReader::HoleNumber(h->object()) : -1;
    if (i < 0 || !h->IsScrew() || !h->Screws) continue;
    for (rt::HingeJoint* j : h->Screws->template GetComponents<rt::HingeJoint>())
      if (!j->removed() && j->connectedBody() == body) at |= 1ull << i;
  }
  return at;
}

template <class LevelT>
bool Held(const LevelT& level, const rt::Object& plate) {
  return HeldAt(level, plate) != 0;
}

}  // namespace

int BoardReader::Falling(const LevelController& lc) {
  int n = 0;
  lc.OnLevel([&](auto& level) {
    for (auto& ref : level._Plates)
      if (::Plates* p = ref.get(); p && !p->fading() && p->object().activeSelf() && !Held(level, p->object())) ++n;
    return true;
  });
  return n;
}

int BoardReader::HoleNumber(const rt::Object& hole) { return Number(hole.name(), "Hole"); }

rt::Object* BoardReader::Hole(const LevelController& lc, int index) {
  rt::Object* found = nullptr;
  lc.OnLevel([&](auto& l) {
    for (auto& h : l._Screws)
      if (h && HoleNumber(h->object()) == index) found = &h->object();
    return found != nullptr;
  });
  return found;
}

bool BoardReader::LoadLevel(const LevelController& lc, LevelData& out) {
  return lc.OnLevel([&](auto& level) {
    if (!level.Source) return false;
    out = *level.Source;
    return true;
  });
}

bool BoardReader::Read(const LevelController& lc, const LevelSolver& solver, LevelSolver::Board& out) {
  if (!solver.Fits()) return false;
  return lc.OnLevel([&](auto& level) {
    LevelSolver::Board b;
    b.seen = true;
    const LevelSolver::State start = solver.Start();
    bool ok = static_cast<int>(level._Screws.size()) == solver.HoleCount();
    for (auto& ref : level._Screws) {
      auto* h = ref.get();
      const int i = h ? HoleNumber(h->object()) : -1;
      if (i < 0 || i >= solver.HoleCount()) {
        ok = false;
        continue;
      }
      if (h->IsScrew()) b.state.screws |= 1ull << i;
      // A locked, rusted or reward hole the game has opened.
      if (!(solver.Usable(start, i)) && h->LookType == Lock::Unlock) b.state.open |= 1ull << i;
    }
    // A key or brush on its way to its hole has opened it, as far as moves go.
    for (RemoveLock* tool : level.object().template GetComponentsInChildren<RemoveLock>()) {
      rt::Collider* c = tool->_collider.get();
      Screw* h = tool->_screw.get();
      const int i = h ? HoleNumber(h->object()) : -1;
      if (c && !c->enabled() && i >= 0 && i < solver.HoleCount()) b.state.open |= 1ull << i;
    }
    for (auto& ref : level._Plates) {
      ::Plates* p = ref.get();
      const int i = p ? Number(p->object().name(), "Plate") : -1;
      if (i < 0 || i >= solver.PlateCount() || p->fading() || !p->object().activeSelf()) continue;
      const uint64_t at = HeldAt(level, p->object());
      if (at) b.state.plates |= 1u << i;
      // Pinned through a hole that isn't its own, or a screw in one of its own
      // holes that doesn't hold it (put back after the plate swung away from it):
      // the model would count that screw as holding the plate where it lay.
      if ((at & ~solver.PlateHoles(i)) || (at && (solver.PlateHoles(i) & b.state.screws & ~at))) b.modelled = false;
    }
    // Tappable as the hole says, or when only plates on their way out cover it.
    for (auto& ref : level._Screws) {
      auto* h = ref.get();
      const int i = h ? HoleNumber(h->object()) : -1;
      if (i < 0 || i >= solver.HoleCount()) continue;
      bool tappable = h->isClickable;
      if (!tappable) {
        tappable = true;
        for (const rt::Ref<rt::Object>& cover : h->coveredBy) {
          rt::Object* o = cover.get();
          if (!o) continue;
          const int p = Number(o->name(), "Plate");
          const bool present = p < 0 || (b.state.plates >> p & 1);
          bool marked = false;
          for (const rt::Ref<PlateCheck>& m : h->_Plate)
            if (m && m->object().parent() == o) marked = true;
          if (present && !marked) tappable = false;
        }
      }
      if (tappable) b.tappable |= 1ull << i;
    }
    // The plate the last move left on one screw swings.
    int swinging = -1, count = 0;
    for (int p = 0; p < solver.PlateCount(); ++p)
      if ((b.state.plates >> p & 1) && solver.HeldBy(b.state, p) == 1 && solver.HeldBy(start, p) > 1)
        swinging = p, ++count;
    b.hanging = count == 1 ? swinging : -1;
    // Two plates swinging at once (a move the model never makes): how they come to rest it can't say.
    if (count > 1) b.modelled = false;
    out = b;
    return ok;
  });
}
