/*
 * Checks the template library: a tree built as a template stays dormant, and instantiating it
 * gives separate live copies whose inner references lead to their own parts. A second test covers
 * templates filled by a loader on first use, including a refused load and a path nobody provides.
 */
#include "core_fixture.h"

namespace {

// A hole-like component that points at another component and an object of the same tree.
class Linker : public rt::ComponentOf<Linker> {
 public:
  // Together these fields cover the kinds of reference a copy must handle: to a component, to an
  // object, inside a vector, and to an object out of the tree.
  rt::Ref<Linker> peer;
  rt::Ref<rt::Object> marker;
  std::vector<rt::Ref<rt::Object>> list;
  rt::Ref<rt::Object> outside;
  int value = 0;
  // Stays 0 in the template and must be exactly 1 in a copy, so a missed or repeated OnCreate
  // shows.
  int created = 0;
  void OnCreate() override { ++created; }
};

TEST_F(CoreTest, InstantiatingATemplateMakesADeepCopyWhoseReferencesPointAtTheCopies) {
  rt::Object* outside = runtime.CreateObject("Outside");
  rt::Object& root = runtime.templates().Create("Prefebs/Test/Thing", "Thing");
  rt::Object* a = runtime.CreateObject("A", &root);
  rt::Object* b = runtime.CreateObject("B", &root);
  rt::Object* mark = runtime.CreateObject("Mark", b);
  mark->SetTag("PlateMask");
  mark->SetLocalPosition({0.5f, -0.25f, 0});
  Linker* la = a->AddComponent<Linker>();
  Linker* lb = b->AddComponent<Linker>();
  la->peer = lb;
  la->marker = mark;
  la->list = {mark, b};
  la->outside = outside;
  la->value = 7;
  EXPECT_EQ(la->created, 0);  // template components never come to life

  rt::Object* t = runtime.templates().Load("Prefebs/Test/Thing");
  // Load hands back the very object Create returned, so the children and fields added to root
  // since then are part of what gets copied.
  ASSERT_EQ(t, &root);
  rt::Object* copy1 = runtime.Instantiate(*t);
  rt::Object* copy2 = runtime.Instantiate(*t);
  // Checking two copies shows that making the first didn't redirect the template's own references,
  // which the second is made from.
  for (rt::Object* copy : {copy1, copy2}) {
    Linker* ca = copy->Find("A")->GetComponent<Linker>();
    Linker* cb = copy->Find("B")->GetComponent<Linker>();
    // Without this, a copy that shared the template's component would pass the reference checks
    // that follow.
    ASSERT_NE(ca, la);
    EXPECT_EQ(ca->peer.get(), cb);
    EXPECT_EQ(ca->marker.get(), copy->Find("Mark"));
    EXPECT_EQ(ca->list[0].get(), copy->Find("Mark"));
    EXPECT_EQ(ca->list[1].get(), copy->Find("B"));
    EXPECT_EQ(ca->outside.get(), outside);  // references out of the tree stay
    EXPECT_EQ(ca->value, 7);
    EXPECT_EQ(ca->created, 1);
    EXPECT_EQ(copy->Find("Mark")->tag(), "PlateMask");
    EXPECT_FLOAT_EQ(copy->Find("Mark")->localPosition().x, 0.5f);
  }
  EXPECT_NE(copy1->Find("A"), copy2->Find("A"));
  // The template itself is untouched and dormant.
  EXPECT_EQ(la->peer.get(), lb);
  EXPECT_FALSE(a->activeInHierarchy());
}

TEST_F(CoreTest, MissingTemplateIsReportedWithOneLineAndLoadersFillTemplatesOnFirstUse) {
  rt::LogCapture log;
  EXPECT_EQ(runtime.templates().Load("Prefebs/Nothing/Here"), nullptr);
  EXPECT_EQ(log.Count("Template Prefebs/Nothing/Here"), 1u);

  int loads = 0;
  // Serves paths that start with "Gen/": it fills the root it is given, or returns false with a
  // reason in error. The counter shows how often it really ran.
  runtime.templates().AddLoader("Gen/", [&](const std::string& path, rt::Object& root, std::string& error) {
    ++loads;
    if (path == "Gen/bad") {
      error = "bad on purpose";
      return false;
    }
    runtime.CreateObject("Child", &root);
    return true;
  });
  ASSERT_NE(runtime.templates().Load("Gen/ok"), nullptr);
  ASSERT_NE(runtime.templates().Load("Gen/ok"), nullptr);
  EXPECT_EQ(loads, 1);  // cached
  std::string error;
  EXPECT_EQ(runtime.templates().Load("Gen/bad", &error), nullptr);
  EXPECT_EQ(error, "bad on purpose");
  // A refused load leaves no half-filled template registered under its path.
  EXPECT_FALSE(runtime.templates().Has("Gen/bad"));
}

}  // namespace
