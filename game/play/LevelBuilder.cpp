/*
 * Turns the data of a level file into a dormant template tree of objects and components. Install
 * makes the screw looks, then registers a loader that reads and parses a level file and hands the
 * result to Build, which picks the main or the check set for BuildSet. BuildSet works in a fixed
 * order: the level object first, then the holes that point to it, then the tools that point to
 * holes, and the plates last. Tools and plates name their holes by index, so the holes stay in the
 * order of the level data. The screw looks have to be in the template library before a main-set
 * level is built, because its holes refer to them.
 */
#include "LevelBuilder.h"
#include "TapArea.h"

#include <algorithm>

#include <cmath>

#include <type_traits>

#include "BombCollision.h"
#include "Level.h"
#include "LevelCheck.h"
#include "MaskCheck.h"
#include "MaskCollider.h"
#include "PlateCheck.h"
#include "RemoveLock.h"
#include "Plates.h"
#include "Screw.h"
#include "ScrewCheck.h"
#include "game/state/SkinCatalog.h"
#include "platform/audio/audio_source.h"
#include "platform/core/data.h"
#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/circle_collider.h"
#include "platform/physics/physics_layers.h"
#include "platform/physics/polygon_collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/animator.h"
#include "platform/render/particle_effect.h"
#include "platform/render/shape_art.h"
#include "platform/render/sprite_mask.h"
#include "platform/render/sprite_renderer.h"
#include "platform/ui/button.h"

namespace {

constexpr float kTapRadius = 72;   // a screw's tap area, larger than the screw drawn
constexpr float kScrewSize = 96;   // drawn size of a screw head sprite
constexpr float kHoleSize = 84;
// Radius of the small trigger under each hole, not of the blast itself.
constexpr float kBlastTarget = 20;  // radius of a hole's target for the bomb's blast

// Accepts only a '#' followed by six characters, such as "#ff3853", which is read as 0xff3853. Any
// other length or first character, and so an empty setting, gives the fallback.
rt::Color Hex(const std::string& s, rt::Color fallback) {
  if (s.size() != 7 || s[0] != '#') return fallback;
  return rt::Color::FromHex(static_cast<uint32_t>(std::strtoul(s.c_str() + 1, nullptr, 16)));
}

// Gives at least 20 colours, so each layer value 0..19 has one. A shorter list from the settings
// is filled up with light grey; a longer one keeps its extra entries.
std::vector<rt::Color> LayerColors(const rt::Settings& settings) {
  std::vector<rt::Color> out;
  for (const std::string& c : settings.StringList("play.layerColors")) out.push_back(Hex(c, {0.8f, 0.8f, 0.8f, 1}));
  while (out.size() < 20) out.push_back({0.8f, 0.8f, 0.8f, 1});
  // The colours come without a transparency of their own, so all of them, the grey filling
  // included, get the same slight one here.
  for (rt::Color& c : out) c.a = 0.92f;
  return out;
}

// The pattern of each layer ("play.layerPatterns"); "none" or an unknown
// name draws none (with one log line for an unknown one).
std::vector<rt::ShapePattern> LayerPatterns(const rt::Settings& settings) {
  // Unlike the colours, this list isn't filled up: it is as long as the setting and may be empty,
  // so whoever reads it by layer has to check its size.
  std::vector<rt::ShapePattern> out;
  // Whatever the settings say, the spacing stays within 8..200: a value of 0 becomes 8.
  const float spacing = std::clamp(settings.Float("play.patterns.spacing", 30), 8.0f, 200.0f);
  for (const std::string& name : settings.StringList("play.layerPatterns")) {
    rt::ShapePattern p;
    // "none" is tested first, so it never reaches the parser and writes no log line.
    if (name != "none" && !rt::ParsePattern(name, p)) rt::Log::Write("play.layerPatterns: unknown pattern " + name);
    p.spacing = spacing;
    // An entry is added for "none" and for unknown names too; leaving one out would shift the
    // patterns of the layers after it.
    out.push_back(p);
  }
  return out;
}

// The position is relative to the parent, with z at 0. An object created with active = false stays
// hidden until something activates it.
rt::Object* Child(rt::Runtime& rt, rt::Object* parent, const char* name, rt::Vec2 at = {}, bool active = true) {
  rt::Object* o = rt.CreateObject(name, parent, active);
  o->SetLocalPosition({at, 0});
  return o;
}

// Adds a square sprite of the given size. Within one sorting layer the higher order is drawn on
// top; on "Screws" the lowered screw has 0, the lifted one 1, rust 4, the icons 5 and tools 6.
rt::SpriteRenderer* Sprite(rt::Object* o, const std::string& art, float size, const char* layer, int order = 0) {
  return o->AddComponent<rt::SpriteRenderer>([&](rt::SpriteRenderer& r) {
    r.sprite = rt::Sprite::FromFile(art, {size, size});
    r.sortingLayerName = layer;
    r.sortingOrder = order;
  });
}

}  // namespace

const std::vector<std::string>& LevelBuilder::ScrewSkins() { return SkinCatalog::Names(Spin_Item::Screw); }

// A screw look: the body the hinges sit on, drawn down (child 0) or lifted (child 1).
rt::Object& LevelBuilder::MakeScrewLook(rt::Runtime& runtime, rt::Object& look, const std::string& skin) {
  look.SetTag("Screw");
  look.SetLayer(rt::PhysicsLayers::IndexOf(runtime.settings(), "Screws"));
  // A static body isn't moved by gravity or by the plates hanging on it, so the hinges have a
  // fixed point to hold to.
  look.AddComponent<rt::RigidBody>([](rt::RigidBody& b) { b.type = rt::BodyType::Static; });
  look.AddComponent<rt::CircleCollider>([](rt::CircleCollider& c) {
    c.radius = 30;
    // As a trigger the screw reports overlaps but doesn't push the plates away.
    c.isTrigger = true;
  });
  // "Down" has to be created before "Up": BuildSet takes child 0 as the lowered screw and child 1
  // as the lifted one.
  rt::Object* down = Child(runtime, &look, "Down");
  Sprite(down, "art/screw_" + skin + "_down.svg", kScrewSize, "Screws");
  // Starts inactive, so a fresh look shows only the lowered screw.
  rt::Object* up = Child(runtime, &look, "Up", {}, false);
  Sprite(up, "art/screw_" + skin + "_up.svg", kScrewSize, "Screws", 1);
  return look;
}

void LevelBuilder::BuildScrewLooks(rt::Runtime& runtime) {
  for (const std::string& skin : ScrewSkins()) {
    const std::string path = "Prefebs/Screws/" + skin;
    // Looks that are already in the library are kept, so a second call doesn't create the same
    // path again.
    if (runtime.templates().Has(path)) continue;
    MakeScrewLook(runtime, runtime.templates().Create(path, "Screw_" + skin), skin);
  }
}

void LevelBuilder::Install(rt::Runtime& runtime) {
  BuildScrewLooks(runtime);
  // The loader keeps a reference to the runtime, so the runtime must live as long as the loader
  // can be called.
  runtime.templates().AddLoader("Prefebs/Levels/", [&runtime](const std::string& path, rt::Object& root,
                                                               std::string& error) {
    // The template path doubles as the file path: "Prefebs/Levels/Strips/Level3" is read from the
    // asset "Prefebs/Levels/Strips/Level3.json".
    const std::string file = rt::AssetPath(path + ".json");
    std::string text;
    // The size limit is passed to the reader. The reason it gives completes the sentence "it ..."
    // in the error below.
    if (std::string why; !rt::ReadTextFile(file, text, &why, LevelData::kMaxFileBytes)) {
      error = "no level file " + file + " (it " + why + ")";
      return false;
    }
    LevelData level;
    std::string fault;
    // Nothing is built until the whole text has parsed, so a refused file leaves the root without
    // children.
    if (!LevelData::Parse(text, level, fault)) {
      error = file + ": " + fault;
      return false;
    }
    Build(runtime, level, root);
    return true;
  });
}

rt::Sprite LevelBuilder::BoardSprite(rt::Vec2 size, float radius, int skin) {
  // Below a corner radius of 150 the skin's own picture is used, and the radius plays no further
  // part.
  if (!ShapedBoard(radius)) return rt::Sprite::FromFile(SkinCatalog::Picture(Spin_Item::Board, skin), size);
  // The main colour of each board skin's art, in the catalogue's order.
  static const rt::Color colours[] = {{0.30f, 0.35f, 0.42f, 1}, {0.79f, 0.55f, 0.32f, 1}, {0.66f, 0.71f, 0.75f, 1},
                                      {0.44f, 0.79f, 0.68f, 1}, {0.42f, 0.30f, 0.56f, 1}, {0.90f, 0.81f, 0.62f, 1},
                                      {0.31f, 0.59f, 0.86f, 1}, {0.91f, 0.59f, 0.69f, 1}, {0.23f, 0.25f, 0.28f, 1}};
  const int count = static_cast<int>(std::size(colours));
  rt::ShapeArt art;
  // The outline is centred on the origin, so the slab sits on the level object's position just as
  // a picture does.
  art.outline = {{-size.x / 2, -size.y / 2}, {size.x / 2, -size.y / 2}, {size.x / 2, size.y / 2}, {-size.x / 2, size.y / 2}};
  // The radius is kept one unit under half the shorter side, so opposite corners never meet. A
  // board of 600 by 800 with radius 400 gets min(400, 299) = 299.
  art.cornerRadius = std::min(radius, std::min(size.x, size.y) / 2 - 1);
  // A skin index outside the colour list, negative ones included, falls back to the first colour.
  art.fill = colours[skin >= 0 && skin < count ? skin : 0];
  art.gradient = 0.08f;
  art.rim = {1, 1, 1, 0.18f};
  art.rimWidth = 6;
  art.shadowOffset = {8, -10};
  art.shadowSoftness = 10;
  return rt::Sprite::FromShape(art);
}

// The choice is made once for a whole level: one tree never mixes components of the two sets.
void LevelBuilder::Build(rt::Runtime& runtime, const LevelData& level, rt::Object& root) {
  if (level.checkSet) BuildSet<LevelCheck, ScrewCheck, MaskCheck>(runtime, level, root);
  else BuildSet<Level, Screw, MaskCollider>(runtime, level, root);
}

// The main set (Level, Screw, MaskCollider) or the check set (LevelCheck,
// ScrewCheck, MaskCheck): the same board, plates and holes; a check-set hole
// carries its screw look in the template instead of copying the chosen skin.
template <class LevelT, class HoleT, class MaskT>
void LevelBuilder::BuildSet(rt::Runtime& runtime, const LevelData& d, rt::Object& root) {
  // Known at compile time, so the "if constexpr" branches below are compiled only for the set they
  // belong to and may name members that the other set's classes lack.
  constexpr bool mainSet = std::is_same_v<HoleT, Screw>;
  const rt::Settings& settings = runtime.settings();
  const int boardItems = rt::PhysicsLayers::IndexOf(settings, "BoardItems");
  const int screwLayer = rt::PhysicsLayers::IndexOf(settings, "Screws");
  const std::vector<rt::Color> colors = LayerColors(settings);
  const std::vector<rt::ShapePattern> patterns = LayerPatterns(settings);
  const int skins = static_cast<int>(ScrewSkins().size());

  // The level object: the board's picture, the fallen-plate trigger below it, the Level.
  rt::Object* levelObj = Child(runtime, &root, "Level");
  levelObj->SetLayer(boardItems);
  levelObj->AddComponent<rt::SpriteRenderer>([&](rt::SpriteRenderer& r) {
    // The template always carries skin 0. LevelController puts the saved skin on the instance and,
    // for a shaped board, passes the size and corner radius of this sprite to BoardSprite again.
    r.sprite = BoardSprite(d.boardSize, d.boardRadius, 0);
    r.sortingLayerName = "Board";
  });
  levelObj->AddComponent<rt::BoxCollider>([&](rt::BoxCollider& c) {
    c.isTrigger = true;
    c.size = {d.trigger.w, d.trigger.h};
    // The level data gives the trigger by its corner, while the collider wants its centre: x =
    // -500 with w = 1000 gives an offset of 0.
    c.offset = {d.trigger.x + d.trigger.w / 2, d.trigger.y + d.trigger.h / 2};
  });
  LevelT* level = levelObj->AddComponent<LevelT>([&](LevelT& l) {
    l.Plates = d.plates;
    l.Timer = d.timer;
    l.Par = d.par;
    // The level keeps its own copy, because the loader's LevelData is a local that is gone once
    // the loader returns.
    l.Source = std::make_shared<const LevelData>(d);
  });

  // The board's own collider, which the bomb touches when it misses every screw.
  rt::Object* bord = Child(runtime, levelObj, "Bord", {0, -d.boardSize.y / 2 - 20});
  bord->SetLayer(rt::PhysicsLayers::IndexOf(settings, "Board"));
  // The box is 40 high and its centre lies 20 below the board's lower edge, so its top runs
  // exactly along that edge. It isn't a trigger.
  bord->AddComponent<rt::BoxCollider>([&](rt::BoxCollider& c) { c.size = {d.boardSize.x, 40}; });

  // Stays empty for the check set, whose holes get a look of their own further down.
  std::vector<rt::Ref<rt::Object>> looks;
  if constexpr (mainSet)
    for (const std::string& skin : ScrewSkins()) looks.emplace_back(runtime.templates().Load("Prefebs/Screws/" + skin));

  // Holes.
  std::vector<HoleT*> holes;
  // holes[i] has to match d.holes[i], since tools find their hole through this index.
  for (size_t i = 0; i < d.holes.size(); ++i) {
    const LevelHoleData& h = d.holes[i];
    rt::Object* hole = Child(runtime, levelObj, ("Hole" + std::to_string(i)).c_str(), h.at);
    hole->SetLayer(boardItems);
    Sprite(hole, "art/hole.svg", kHoleSize, "BoardItems");
    hole->AddComponent<rt::AudioSource>();
    // The tap area is a child of its own, apart from the trigger that plates meet, so either
    // radius can change without the other.
    rt::Object* tap = Child(runtime, hole, "Tap");
    auto* button = tap->AddComponent<rt::Button>([](rt::Button& b) { b.worldRadius = kTapRadius; });
    tap->AddComponent<TapArea>();  // 48 dp on the screen at any view scale
    rt::Object* burst = Child(runtime, hole, "Burst");
    auto* particles = burst->AddComponent<rt::ParticleEffect>([](rt::ParticleEffect& p) {
      p.sprite = rt::Sprite::FromFile("art/spark.svg", {0.22f, 0.22f});
      p.count = 8;
      p.speedMin = 1.0f;
      p.speedMax = 2.2f;
      p.lifetimeMin = 0.2f;
      p.lifetimeMax = 0.4f;
      p.sortingLayerName = "Effects";
    });
    rt::Object* lockIcon = Child(runtime, hole, "Lock_Icon", {}, false);
    Sprite(lockIcon, "art/lock_icon.svg", 80, "Screws", 5);
    rt::Object* rewardIcon = Child(runtime, hole, "Reward_Icon", {}, false);
    Sprite(rewardIcon, "art/reward_icon.svg", 80, "Screws", 5);
    rt::Object* rust = Child(runtime, hole, "Rust_screw", {}, false);
    Sprite(rust, "art/rust_steel.svg", kScrewSize, "Screws", 4);
    rt::Object* trigger = Child(runtime, hole, "Trigger");
    trigger->SetLayer(boardItems);
    trigger->AddComponent<rt::CircleCollider>([](rt::CircleCollider& c) {
      c.radius = LevelData::kHoleTrigger;
      c.isTrigger = true;
    });
    // Remains null in the main set; only the check set builds its look here, as a child of the
    // hole.
    rt::Object* look = nullptr;
    if constexpr (!mainSet) {
      look = Child(runtime, hole, "Screw");
      MakeScrewLook(runtime, *look, ScrewSkins().front());
    }
    HoleT* screw = hole->AddComponent<HoleT>([&](HoleT& s) {
      s._level = level;
      s._click = button;
      s._Tab_Part = particles;
      if constexpr (mainSet) {
        s.ScrewSet = looks;
        // RustSprite and ScrewSet are both filled in the order of ScrewSkins, so one skin index
        // fits both lists.
        for (int k = 0; k < skins; ++k)
          s.RustSprite.push_back(rt::Sprite::FromFile("art/rust_" + ScrewSkins()[static_cast<size_t>(k)] + ".svg",
                                                      {kScrewSize, kScrewSize}));
      } else {
        s.Screws = look;
        s.Screw_on = look->child(0);
        s.Screw_off = look->child(1);
      }
      s.Lock_Icon = lockIcon;
      s.Reward_Icon = rewardIcon;
      s.Rust_screw = rust;
      s.LookType = h.lock;
      s.Screw_Start = h.start;
    });
    // Added after the hole component, because it needs the finished pointer to it.
    trigger->AddComponent<MaskT>([&](MaskT& m) { m._screw = screw; });
    holes.push_back(screw);
    // What the bomb's blast area meets: a small trigger on the screws' layer.
    rt::Object* blast = Child(runtime, hole, "BombCollision");
    blast->SetLayer(screwLayer);
    blast->AddComponent<rt::CircleCollider>([](rt::CircleCollider& c) {
      c.radius = kBlastTarget;
      c.isTrigger = true;
    });
    blast->AddComponent<BombCollision>();
  }

  // Tools: a key or a brush, each freeing one hole when a plate's body touches it
  // (holes of the main set only: a check-set level has none).
  if constexpr (mainSet) {
    const int toolsLayer = rt::PhysicsLayers::IndexOf(settings, "Tools");
    for (size_t i = 0; i < d.tools.size(); ++i) {
      const LevelToolData& t = d.tools[i];
      rt::Object* tool = Child(runtime, levelObj, ("Tool" + std::to_string(i)).c_str(), t.at);
      tool->SetLayer(toolsLayer);
      // The pointer is handed to RemoveLock below along with the other parts, so the tool works on
      // its own trigger.
      auto* trigger = tool->AddComponent<rt::CircleCollider>([](rt::CircleCollider& c) {
        c.radius = 40;
        c.isTrigger = true;
      });
      rt::Object* key = Child(runtime, tool, "Key");
      Sprite(key, "art/key.svg", 110, "Screws", 6);
      rt::Object* brush = Child(runtime, tool, "Brush", {}, false);
      Sprite(brush, "art/brush.svg", 120, "Screws", 6);
      auto* scrub = brush->AddComponent<rt::Animator>([](rt::Animator& a) {
        rt::AnimationClip clip;
        clip.name = "Scrub";
        // Both frames use the same picture; the second is narrower and taller (108 by 126 instead
        // of 120 by 120), which makes the brush squeeze back and forth.
        clip.frames = {rt::Sprite::FromFile("art/brush.svg", {120, 120}), rt::Sprite::FromFile("art/brush.svg", {108, 126})};
        clip.loop = true;
        a.clips.push_back(clip);
      });
      // Switched off in the template, so the scrubbing doesn't run until something enables it.
      scrub->SetEnabled(false);
      auto* dust = tool->AddComponent<rt::ParticleEffect>([](rt::ParticleEffect& e) {
        e.sprite = rt::Sprite::FromFile("art/dust.svg", {0.35f, 0.35f});
        e.count = 10;
        e.sortingLayerName = "Effects";
      });
      tool->AddComponent<RemoveLock>([&](RemoveLock& r) {
        // Kind 1 is the brush and every other value a key. Both child objects exist either way,
        // with the key showing at first.
        r.Object_Type = t.kind == 1 ? RemoveLock::Object::Brush : RemoveLock::Object::Key;
        r.Key = key;
        r.Brush = brush;
        // The index is used as it stands, so the level data must keep it within the range of
        // d.holes.
        r._screw = holes[static_cast<size_t>(t.hole)];
        r.dust = dust;
        r._Animate = scrub;
        r._collider = trigger;
      });
    }
  }

  // Plates, after the holes: their contacts come after the holes' in each step.
  for (size_t i = 0; i < d.plate.size(); ++i) {
    const LevelPlateData& p = d.plate[i];
    rt::Object* plateObj = Child(runtime, levelObj, ("Plate" + std::to_string(i)).c_str(), p.centre);
    plateObj->SetTag("Plates");
    std::vector<rt::Vec2> local;
    // Outlines are stored in the level's coordinates, but the sprite and the collider need them
    // relative to the plate. With the centre at (100, 50), the corner (160, 20) becomes (60, -30).
    for (rt::Vec2 v : p.outline) local.push_back(v - p.centre);
    rt::ShapeArt art;
    art.outline = local;
    // The rounding is only drawn: the collider below takes the same points with sharp corners.
    art.cornerRadius = p.bar ? 0 : 14;
    art.fill = {1, 1, 1, 1};
    art.rim = {1, 1, 1, 0.55f};
    art.rimWidth = 5;
    art.shadowOffset = {7, -9};
    art.shadowSoftness = 6;
    // A dark and a light band along the edge: the plate stands out on every board.
    art.edgeOuter = Hex(settings.String("play.plateEdge.outer"), {0.09f, 0.1f, 0.13f, 1});
    art.edgeInner = Hex(settings.String("play.plateEdge.inner"), {0.96f, 0.96f, 0.98f, 1});
    art.edgeWidth = std::clamp(settings.Float("play.plateEdge.width", 3), 0.0f, 8.0f);
    // These cut the holes into the drawn shape only. The collider stays a full outline, and the
    // markers below tell where the holes are.
    for (int h : p.holes)
      art.holes.push_back({d.holes[static_cast<size_t>(h)].at - p.centre, LevelData::kPlateHoleRadius});
    plateObj->AddComponent<rt::SpriteRenderer>([&](rt::SpriteRenderer& r) {
      r.sprite = rt::Sprite::FromShape(art);
      // Works together with the sprite masks on the hole markers: the plate isn't drawn where a
      // mask disc lies.
      r.maskInteraction = rt::MaskInteraction::VisibleOutsideMask;
    });
    plateObj->AddComponent<rt::AudioSource>();
    plateObj->AddComponent<rt::RigidBody>([](rt::RigidBody& b) {
      b.gravityScale = 0;  // the plate starts to fall half a second after it starts
      b.angularDamping = 0.4f;
      b.linearDamping = 0.05f;
    });
    plateObj->AddComponent<rt::PolygonCollider>([&](rt::PolygonCollider& c) {
      c.points = local;
      c.density = 1;
    });
    rt::Object* knock = Child(runtime, plateObj, "Knock");
    auto* dust = knock->AddComponent<rt::ParticleEffect>([](rt::ParticleEffect& e) {
      e.sprite = rt::Sprite::FromFile("art/dust.svg", {0.3f, 0.3f});
      e.count = 6;
      e.sortingLayerName = "Effects";
    });
    plateObj->AddComponent<Plates>([&](Plates& pl) {
      // p.layer is the value of the enum and not the number in its name: 16 is Layer17, and 14
      // stands for both Layer14 and Layer15.
      pl._layer = static_cast<Layers_Select>(p.layer);
      pl.Layer_Colors = colors;
      pl.Layer_Patterns = patterns;
      pl.part = dust;
    });
    for (size_t k = 0; k < p.holes.size(); ++k) {
      // The same offset as the hole cut into the art above, so marker, mask and drawn hole share
      // one centre. As a child of the plate, the marker moves and turns with it.
      rt::Vec2 at = d.holes[static_cast<size_t>(p.holes[k])].at - p.centre;
      rt::Object* marker = Child(runtime, plateObj, ("PlateHole" + std::to_string(k)).c_str(), at);
      marker->SetTag("PlateMask");
      marker->AddComponent<rt::CircleCollider>([](rt::CircleCollider& c) {
        c.radius = LevelData::kMarkerRadius;
        // A solid marker would bump into other bodies; as a trigger it only reports what it
        // overlaps.
        c.isTrigger = true;
      });
      marker->AddComponent<PlateCheck>();
      // The disc has the radius of the hole drawn in the plate; if one changes without the other,
      // the visible hole no longer fits.
      marker->AddComponent<rt::SpriteMask>([](rt::SpriteMask& m) { m.sprite = rt::Sprite::Disc(LevelData::kPlateHoleRadius); });
      // The rim sprite reaches 8 units past the hole on each side: a hole radius of 30 would give
      // a size of 76.
      Sprite(marker, "art/hole_rim.svg", 2 * LevelData::kPlateHoleRadius + 16, "Default", 5);
    }
    // The level was created before its plates, so its list is filled here, in the order of the
    // level data.
    level->_Plates.emplace_back(plateObj->GetComponent<Plates>());
  }
}
