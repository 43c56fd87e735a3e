/*
 * Checks the runtime's ordering promises by building small object trees, stepping whole frames
 * through the driver and comparing what was left behind. Recorder components write their steps
 * into the fixture's journal, so most order checks are plain list comparisons, while small local
 * components act from inside an update to probe work that is put off to the end of the frame.
 * Activation shows at once, but destruction and screen loads need a driver.Frame() before their
 * results can be checked. The last test builds its own runtime, because it has to watch that
 * runtime being torn down.
 */
#include "core_fixture.h"

namespace {

using Journal = std::vector<std::string>;

// The callback fills in the journal and label before OnCreate runs; set after AddComponent
// returned, they would come too late and the Create and Enable entries of an active object would
// be missing. The journal is held by address, so it must outlive the component.
Recorder* AddRecorder(rt::Object* o, Journal& j, std::string label) {
  return o->AddComponent<Recorder>([&](Recorder& r) {
    r.journal = &j;
    r.label = std::move(label);
  });
}

TEST_F(CoreTest, LifeCycleRunsInOrderAcrossCreateEnableStartFrameDisableDestroy) {
  rt::Object* o = runtime.CreateObject("A");
  AddRecorder(o, j, "a");
  EXPECT_EQ(j, (Journal{"a:Create", "a:Enable"}));  // at once, before the first frame
  driver.Frame();
  EXPECT_EQ(j, (Journal{"a:Create", "a:Enable", "a:Start", "a:Update"}));
  o->SetActive(false);
  EXPECT_EQ(j.back(), "a:Disable");  // deactivation takes effect at once
  o->SetActive(true);
  EXPECT_EQ(j.back(), "a:Enable");
  driver.Frame();
  EXPECT_EQ(std::count(j.begin(), j.end(), "a:Start"), 1);  // started once only
  o->Destroy();
  // The second frame added no entry, since a Recorder notes only its first update, so the last
  // entry is still the Enable from the reactivation.
  EXPECT_EQ(j.back(), "a:Enable");  // nothing until the end of the frame
  driver.Frame();
  EXPECT_EQ(std::vector<std::string>(j.end() - 2, j.end()), (Journal{"a:Disable", "a:Destroy"}));
}

TEST_F(CoreTest, InactiveObjectCreatesItsComponentsOnFirstActivation) {
  rt::Object* o = runtime.CreateObject("Panel", nullptr, /*active=*/false);
  AddRecorder(o, j, "p");
  driver.Frame();
  // Even Create waits for activation, not just Enable and Start.
  EXPECT_TRUE(j.empty());
  o->SetActive(true);
  EXPECT_EQ(j, (Journal{"p:Create", "p:Enable"}));
}

TEST_F(CoreTest, DeactivatingAParentDisablesEveryComponentBelowAtOnce) {
  rt::Object* root = runtime.CreateObject("Root");
  rt::Object* child = runtime.CreateObject("Child", root);
  rt::Object* grandchild = runtime.CreateObject("Grandchild", child);
  AddRecorder(child, j, "c");
  Recorder* g = AddRecorder(grandchild, j, "g");
  driver.Frame();
  // Drops the entries from creation and the first frame, so that the comparison below sees only
  // what the deactivation caused, parent before child.
  j.clear();
  root->SetActive(false);
  EXPECT_EQ(j, (Journal{"c:Disable", "g:Disable"}));
  EXPECT_FALSE(g->isActiveAndEnabled());
  // The grandchild's own flag is untouched; only the state worked out through its ancestors
  // changes.
  EXPECT_TRUE(grandchild->activeSelf());
  EXPECT_FALSE(grandchild->activeInHierarchy());
  const int before = g->updates;
  driver.Frames(3);
  EXPECT_EQ(g->updates, before);
}

TEST_F(CoreTest, DestroyTakesEffectAtTheEndOfTheFrame) {
  rt::Object* victim = runtime.CreateObject("Victim");
  Recorder* r = victim->AddComponent<Recorder>();
  // The Ref turns false once the object is gone, which makes it fit to test after the frame, when
  // the raw pointers must no longer be followed.
  rt::Ref<rt::Object> ref(victim);

  // A component that destroys the victim during its update and then still sees it.
  struct Killer : rt::ComponentOf<Killer> {
    rt::Ref<rt::Object> target;
    bool sawItAfterDestroy = false;
    void OnUpdate() override {
      if (!target) return;
      target->Destroy();
      sawItAfterDestroy = target && target->name() == "Victim";
      target = nullptr;
    }
  };
  Killer* k = runtime.CreateObject("Killer")->AddComponent<Killer>([&](Killer& c) { c.target = ref; });
  driver.Frame();
  EXPECT_TRUE(k->sawItAfterDestroy);
  EXPECT_FALSE(ref);
  EXPECT_EQ(runtime.FindObject("Victim"), nullptr);
  (void)r;
}

TEST_F(CoreTest, DestroyingAComponentKeepsItsObject) {
  rt::Object* o = runtime.CreateObject("O");
  Recorder* r = o->AddComponent<Recorder>();
  rt::Ref<Recorder> ref(r);
  r->Destroy();
  EXPECT_EQ(o->GetComponent<Recorder>(), nullptr);  // no longer found once removed
  driver.Frame();
  EXPECT_FALSE(ref);
  EXPECT_NE(runtime.FindObject("O"), nullptr);
}

// A singleton in the manner of the game's cross-screen services.
class Keeper : public rt::ComponentOf<Keeper> {
 public:
  static inline rt::Ref<Keeper> Instance;
  int value = 0;
  void OnCreate() override {
    // The first copy claims the slot and outlives screen changes. A later copy finds the slot
    // taken and destroys its own object, which takes effect only at the end of the frame.
    if (!Instance) {
      Instance = this;
      object().KeepAcrossScreens();
    } else {
      object().Destroy();
    }
  }
};

TEST_F(CoreTest, KeptObjectsSurviveScreenLoadsAndASecondCopyRemovesItself) {
  // The slot is static and so outlives each test's runtime; it is cleared here and again at the
  // end so that no test starts with a Keeper from another.
  Keeper::Instance = nullptr;
  runtime.RegisterScreen("First", 0, [](rt::Runtime& rt) {
    rt.CreateObject("Manager")->AddComponent<Keeper>();
    rt.CreateObject("FirstOnly");
  });
  runtime.RegisterScreen("Second", 1, [](rt::Runtime& rt) { rt.CreateObject("SecondOnly"); });
  runtime.LoadScreen("First");
  driver.Frame();
  ASSERT_TRUE(Keeper::Instance);
  Keeper* first = Keeper::Instance.get();
  first->value = 42;

  runtime.LoadScreen(1);
  driver.Frame();
  EXPECT_EQ(runtime.screenName(), "Second");
  EXPECT_EQ(runtime.FindObject("FirstOnly"), nullptr);
  EXPECT_NE(runtime.FindObject("SecondOnly"), nullptr);
  EXPECT_EQ(Keeper::Instance.get(), first);

  // Loading the first screen again makes a second manager, which removes itself.
  driver.Frame();
  runtime.LoadScreen("First");
  driver.Frame();
  EXPECT_EQ(Keeper::Instance.get(), first);
  EXPECT_EQ(Keeper::Instance->value, 42);
  // One Frame() is enough for both the load and the removal of the second manager, so only the
  // kept one is found.
  EXPECT_EQ(runtime.FindComponents<Keeper>().size(), 1u);
  EXPECT_EQ(runtime.FindObject("SecondOnly"), nullptr);
  Keeper::Instance = nullptr;
}

TEST_F(CoreTest, ScreenLoadAskedDuringAFrameHappensAtItsEnd) {
  int built = 0;
  runtime.RegisterScreen("S", 3, [&](rt::Runtime&) { ++built; });
  struct Loader : rt::ComponentOf<Loader> {
    int* builtSoFar = nullptr;
    int builtDuringFrame = -1;
    void OnUpdate() override {
      runtime().LoadScreen("S");
      builtDuringFrame = *builtSoFar;
    }
  };
  Loader* l = runtime.CreateObject("L")->AddComponent<Loader>([&](Loader& c) { c.builtSoFar = &built; });
  rt::Ref<Loader> ref(l);
  driver.Frame();
  EXPECT_EQ(built, 1);
  EXPECT_FALSE(ref);  // the old screen's objects are gone
  // The index is the number given at registration, not the position in the order of registering.
  EXPECT_EQ(runtime.screenIndex(), 3);
}

TEST_F(CoreTest, ReparentingKeepsTheWorldPlacement) {
  rt::Object* a = runtime.CreateObject("A");
  a->SetLocalPosition({10, 5, 0});
  a->SetLocalRotation(90);
  a->SetLocalScale({2, 2, 1});
  rt::Object* b = runtime.CreateObject("B");
  b->SetLocalPosition({3, 4, 0});
  b->SetLocalRotation(30);
  b->SetParent(a, /*keepWorld=*/true);
  EXPECT_NEAR(b->position().x, 3, 1e-4);
  EXPECT_NEAR(b->position().y, 4, 1e-4);
  EXPECT_NEAR(b->rotation(), 30, 1e-4);
  EXPECT_NEAR(b->lossyScale().x, 1, 1e-4);
  // Local values are now relative to A: (3,4) - (10,5) = (-7,-1), rotated by -90 and halved.
  EXPECT_NEAR(b->localPosition().x, -0.5f, 1e-4);
  // Turning (-7,-1) by -90 gives (-1,7), and halving that gives (-0.5,3.5).
  EXPECT_NEAR(b->localPosition().y, 3.5f, 1e-4);
  // Moving the parent carries the child.
  a->SetPosition({0, 0, 0});
  // The local offset stays (-0.5,3.5): doubled and turned by 90 it is (-7,-1), now measured from
  // the origin.
  EXPECT_NEAR(b->position().x, 3 - 10, 1e-4);
  b->SetParent(nullptr, true);
  // Detaching with the world placement kept leaves x at -7; without it, the local -0.5 would
  // become the world value.
  EXPECT_NEAR(b->position().x, -7, 1e-4);
  EXPECT_EQ(b->parent(), nullptr);
}

TEST_F(CoreTest, LookUpsSearchTheObjectThenItsChildrenDepthFirst) {
  struct Marker : rt::ComponentOf<Marker> {
    int id = 0;
  };
  rt::Object* root = runtime.CreateObject("Root");
  rt::Object* a = runtime.CreateObject("A", root);
  rt::Object* a1 = runtime.CreateObject("A1", a);
  rt::Object* b = runtime.CreateObject("B", root);
  a1->AddComponent<Marker>([](Marker& m) { m.id = 1; });
  b->AddComponent<Marker>([](Marker& m) { m.id = 2; });
  EXPECT_EQ(root->GetComponentInChildren<Marker>()->id, 1);  // depth first: A1 before B
  a->SetActive(false);
  EXPECT_EQ(root->GetComponentInChildren<Marker>()->id, 2);  // inactive A1 skipped
  EXPECT_EQ(root->GetComponentInChildren<Marker>(/*includeInactive=*/true)->id, 1);
  EXPECT_EQ(root->GetComponentsInChildren<Marker>(true).size(), 2u);
  // A is still inactive here, so Find and FindPath reach inactive objects without being asked,
  // unlike the runtime's FindObject below. The path starts at root's children and leaves out
  // root's own name.
  EXPECT_EQ(root->Find("A1"), a1);
  EXPECT_EQ(root->FindPath("A/A1"), a1);
  EXPECT_EQ(runtime.FindObject("A1"), nullptr);  // inactive in the hierarchy
  EXPECT_EQ(runtime.FindObject("A1", true), a1);
}

}  // namespace

// A system may use the ones added before it up to its own destructor (the ad
// client's presenter takes its overlays off the render system as it goes).
namespace {
struct Earlier : rt::System {
  std::vector<std::string>* gone;
  explicit Earlier(std::vector<std::string>* g) : gone(g) {}
  ~Earlier() override { gone->push_back("earlier"); }
};
struct Later : rt::System {
  rt::Runtime& runtime;
  std::vector<std::string>* gone;
  Later(rt::Runtime& r, std::vector<std::string>* g) : runtime(r), gone(g) {}
  // Asks the runtime for the other system from inside this destructor, so the entry records
  // whether Earlier could still be found at that moment.
  ~Later() override { gone->push_back(runtime.GetSystem<Earlier>() ? "later, earlier still there" : "later, alone"); }
};
}  // namespace

TEST(RuntimeTeardown, SystemsGoInTheReverseOrderOfTheirAdding) {
  // Declared outside the inner block because both destructors write to it while the runtime is
  // being torn down.
  std::vector<std::string> gone;
  {
    rt::Runtime runtime;
    runtime.AddSystem(std::make_unique<Earlier>(&gone));
    runtime.AddSystem(std::make_unique<Later>(runtime, &gone));
  }
  EXPECT_EQ(gone, (std::vector<std::string>{"later, earlier still there", "earlier"}));
}
