/*
 * Frees a locked or rusted hole once a plate touches the tool lying on the board. The touch starts
 * a one-second move to the hole, the arrival plays the removal, and a delayed call unlocks the
 * hole and hides the tool.
 */
#include "RemoveLock.h"

#include "Screw.h"
#include "platform/core/runtime.h"
#include "platform/physics/collider.h"
#include "platform/render/animator.h"
#include "platform/render/particle_effect.h"

void RemoveLock::OnStart() {
  const bool brush = Object_Type == Object::Brush;
  if (Key) Key->SetActive(!brush);
  if (Brush) Brush->SetActive(brush);
}

void RemoveLock::OnTriggerEnter(const rt::Contact& contact) {
  if (contact.otherTag != "Plates") return;
  rt::Collider* c = _collider.get();
  if (!c || !c->enabled()) return;  // already on its way
  // Turning the collider off makes this a one-time trigger: later touches return above.
  c->SetEnabled(false);
  Screw* hole = _screw.get();
  if (!hole) return;
  // The tool may be gone when the move ends, so the callback checks this reference first.
  rt::Ref<RemoveLock> self(this);
  runtime()
      .tweens()
      .Move(object(), hole->object().position(), 1.0f)
      .SetEase(rt::Ease::Linear)
      .OnComplete([self] {
        RemoveLock* t = self.get();
        if (!t) return;
        Screw* s = t->_screw.get();
        // A key waits 0.6 s after the 1 s move, a brush 2 s.
        float wait = 0.6f;
        if (t->Object_Type == Object::Brush) {
          if (rt::ParticleEffect* d = t->dust.get()) d->Play();
          if (rt::Animator* a = t->_Animate.get()) a->SetEnabled(true);
          if (s) s->RemoveRust(1);
          wait = 2.0f;
        } else {
          if (s) s->RemoveRust(0);
          if (t->Key) t->Key->SetActive(false);
        }
        t->Invoke("Wait_ToWork", wait, [t] { t->Wait_ToWork(); });
      });
}

void RemoveLock::Wait_ToWork() {
  if (Screw* s = _screw.get()) {
    s->LookType = Lock::Unlock;
    s->Set_Screw();
  }
  object().SetActive(false);
}
