/*
 * Shows a consent card as a render overlay and turns pointer events into one answer. Show stores
 * the callback and opens the tap blocker; from then on Update reads the input queue and Draw
 * paints the card, both using the same button rectangles, so what is drawn is what can be pressed.
 * Answer ends the showing and passes the choice on. Update has to be called while the card is up,
 * or no press is noticed.
 */
#include "platform/services/drawn_consent_form.h"

#include <algorithm>

#include "platform/core/runtime.h"
#include "platform/render/input_events.h"
#include "platform/render/render_context.h"
#include "platform/render/render_system.h"
#include "platform/services/consent_client.h"

namespace rt {

DrawnConsentForm::DrawnConsentForm(Runtime& runtime) : runtime_(runtime), blocker_(runtime) {
  if (RenderSystem* render = runtime_.GetSystem<RenderSystem>())
    render->AddOverlay(&overlayOwner_, [this](RenderContext& ctx) { Draw(ctx); }, kOverlayOrder);
}

// The overlay's lambda holds `this`, so it must be gone before the form is. The runtime is used
// again here and has to outlive the form.
DrawnConsentForm::~DrawnConsentForm() {
  if (RenderSystem* render = runtime_.GetSystem<RenderSystem>()) render->RemoveOverlays(&overlayOwner_);
}

void DrawnConsentForm::Show(std::function<void(ConsentAnswer)> answered) {
  answered_ = std::move(answered);
  showing_ = true;
  // Forgets presses from an earlier showing: a finger already down when the card appears has no
  // entry, so lifting it answers nothing.
  pressed_.clear();
  blocker_.Open();
}

void DrawnConsentForm::Answer(ConsentAnswer answer) {
  showing_ = false;
  blocker_.Close();
  // The callback is moved out and the member cleared before the call, so a callback that shows the
  // form again does not lose its new one.
  auto answered = std::move(answered_);
  answered_ = nullptr;
  if (answered) answered(answer);
}

float DrawnConsentForm::Unit() const {
  RenderSystem* render = runtime_.GetSystem<RenderSystem>();
  const Vec2 size = render ? render->outputSize() : Vec2{1080, 1920};
  // The smaller ratio wins, so the card fits either way: a 2160x1920 output gives min(2, 1) = 1.
  return std::min(size.x / 1080.0f, size.y / 1920.0f);
}

Rect DrawnConsentForm::Card() const {
  RenderSystem* render = runtime_.GetSystem<RenderSystem>();
  const Vec2 size = render ? render->outputSize() : Vec2{1080, 1920};
  const float u = Unit();
  // Centred: at 1080x1920 the unit is 1 and the card spans x 90 to 990 and y 540 to 1380.
  return {size.x * 0.5f - 450 * u, size.y * 0.5f - 420 * u, 900 * u, 840 * u};
}

Rect DrawnConsentForm::acceptRect() const {
  const Rect c = Card();
  const float u = Unit();
  return {c.x + 60 * u, c.y + c.h - 230 * u, 370 * u, 160 * u};
}

Rect DrawnConsentForm::declineRect() const {
  const Rect c = Card();
  const float u = Unit();
  // 430 is the button's width of 370 plus the 60 margin that Accept has on the left; at 1080x1920
  // Accept spans x 150 to 520 and Decline 560 to 930.
  return {c.x + c.w - 430 * u, c.y + c.h - 230 * u, 370 * u, 160 * u};
}

void DrawnConsentForm::Update() {
  InputQueue* input = runtime_.GetSystem<InputQueue>();
  if (!showing_ || !input) return;
  const Rect accept = acceptRect(), decline = declineRect();
  auto which = [&](Vec2 p) { return accept.Contains(p) ? 1 : decline.Contains(p) ? 2 : 0; };
  for (const PointerEvent& e : input->pointers()) {
    if (e.kind == PointerEvent::Down) {
      pressed_[e.id] = which(e.pixel);
    } else if (e.kind == PointerEvent::Up) {
      // An id with no recorded press reads as 0 here, which counts as neither button.
      const int down = pressed_[e.id];
      pressed_.erase(e.id);
      // Press and release must hit the same button, so sliding from Accept to Decline answers
      // nothing.
      if (down && down == which(e.pixel)) {
        Answer(down == 1 ? ConsentAnswer::Accept : ConsentAnswer::Decline);
        // Stops at the first answer, so a second release in the same batch can't answer a form the
        // callback has just shown again.
        return;
      }
    }
  }
}

void DrawnConsentForm::Draw(RenderContext& ctx) const {
  if (!showing_) return;
  const Vec2 size = ctx.outputSize();
  const float u = Unit();
  ctx.FillRect({0, 0, size.x, size.y}, Color{0.02f, 0.03f, 0.06f, 0.55f});
  const Rect card = Card();
  if (TextureRef panel = ctx.LoadTexture("art/panel.svg", static_cast<int>(card.w), static_cast<int>(card.h)))
    ctx.DrawTexture(panel.get(), {}, card);
  else
    ctx.FillRect(card, Color::FromHex(0xf4f1ea));

  TextStyle title;
  title.sizePx = 76 * u;
  title.color = Color::FromHex(0x3b4a6b);
  ctx.DrawText("Your privacy", {card.x, card.y + 70 * u, card.w, 110 * u}, title);

  TextStyle body;
  body.sizePx = 42 * u;
  body.color = Color::FromHex(0x4d5b78);
  body.wrap = true;
  body.lineSpacing = 1.15f;
  ctx.DrawText("We and our partners use data to show you ads. Accept for ads that suit you, or decline for ads "
               "without personalisation.",
               {card.x + 70 * u, card.y + 210 * u, card.w - 140 * u, 340 * u}, body);

  TextStyle label;
  label.sizePx = 54 * u;
  label.color = {1, 1, 1, 1};
  label.outlinePx = 3 * u;
  auto button = [&](Rect r, const char* art, const char* text) {
    if (TextureRef face = ctx.LoadTexture(art, static_cast<int>(r.w), static_cast<int>(r.h)))
      ctx.DrawTexture(face.get(), {}, r);
    else
      ctx.FillRect(r, Color::FromHex(0x5fae5a));
    ctx.DrawText(text, {r.x, r.y - 6 * u, r.w, r.h}, label);
  };
  button(acceptRect(), "art/button_green.svg", "Accept");
  button(declineRect(), "art/button_grey.svg", "Decline");
}

bool UseDrawnConsentForm(Runtime& runtime) {
  RenderSystem* render = runtime.GetSystem<RenderSystem>();
  if (!render || render->headless()) return false;
  ConsentClient& client = ConsentClient::Get(runtime);
  // A drawn form already in place is kept, so calling this again does not replace one that may be
  // on screen.
  if (dynamic_cast<DrawnConsentForm*>(&client.form())) return true;
  client.SetForm(std::make_unique<DrawnConsentForm>(runtime));
  return true;
}

}  // namespace rt
