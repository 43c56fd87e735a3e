// Vector art rasterised at the size it is drawn: SVG files at two densities,
// generated plates, and the texture cache.
#include <gtest/gtest.h>

#include "platform/core/settings.h"
#include "platform/render/render_backend.h"
#include "platform/render/texture_cache.h"
#include "platform/render/vector_raster.h"
#include "render_scene.h"

namespace {

using namespace rt_test;

TEST(VectorRaster, SvgAtTwoDensitiesKeepsItsPicture) {
  const std::string coin = rt::AssetPath("art/coin.svg");
  rt::Vec2 size;
  ASSERT_TRUE(rt::SvgSize(coin, size));
  EXPECT_EQ(size, (rt::Vec2{128, 128}));
  const rt::Bitmap low = rt::RasterizeSvg(coin, 64, 64), high = rt::RasterizeSvg(coin, 128, 128);
  ASSERT_EQ(low.width, 64);
  ASSERT_EQ(high.height, 128);
  // The same picture: each pixel of the small one matches the 2 x 2 pixels it stands for.
  int compared = 0, matched = 0;
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      rt::Color avg{0, 0, 0, 0};
      for (int k = 0; k < 4; ++k) {
        const rt::Color c = high.At(2 * x + k % 2, 2 * y + k / 2);
        avg = {avg.r + c.r * c.a / 4, avg.g + c.g * c.a / 4, avg.b + c.b * c.a / 4, avg.a + c.a / 4};
      }
      const rt::Color a = low.At(x, y);
      ++compared;
      if (std::abs(a.r * a.a - avg.r) < 0.1f && std::abs(a.g * a.a - avg.g) < 0.1f &&
          std::abs(a.b * a.a - avg.b) < 0.1f && std::abs(a.a - avg.a) < 0.1f)
        ++matched;
    }
  EXPECT_GT(matched, compared * 95 / 100);
  EXPECT_LT(low.At(0, 0).a, 0.01f);  // transparent corner
  EXPECT_GT(low.At(32, 32).a, 0.99f);
  // The coin is gold: red and green above blue.
  const rt::Color c = high.At(64, 64);
  EXPECT_GT(c.r, c.b);
}

TEST(VectorRaster, MissingOrBrokenSvgGivesAnEmptyImage) {
  std::string error;
  EXPECT_TRUE(rt::RasterizeSvg("/nonexistent/x.svg", 10, 10, &error).empty());
  EXPECT_FALSE(error.empty());
}

TEST(VectorRaster, PlateShapeHasItsHolesRimAndShadow) {
  rt::ShapeArt plate = rt::BarShape(4, 1, {-1.5f, 1.5f}, 0.25f);
  plate.fill = {0.8f, 0.8f, 0.8f, 1};
  plate.gradient = 0;
  const rt::Rect b = plate.Bounds();
  EXPECT_GT(b.w, 4);  // the shadow adds to the box
  const int ppu = 50;
  const rt::Bitmap img = rt::RasterizeShape(plate, static_cast<int>(b.w * ppu), static_cast<int>(b.h * ppu));
  auto at = [&](rt::Vec2 p) {
    return img.At(static_cast<int>((p.x - b.x) * ppu), static_cast<int>((b.y + b.h - p.y) * ppu));
  };
  EXPECT_LT(at({-1.5f, 0}).a, 0.05f) << "hole";
  EXPECT_LT(at({1.5f, 0}).a, 0.05f) << "hole";
  EXPECT_TRUE(Near(at({0, 0}), {0.8f, 0.8f, 0.8f, 1}, 2.0f / 255)) << "body";
  const rt::Color rim = at({0, 0.48f});
  EXPECT_GT(rim.r, 0.85f) << "lighter rim at the top edge";
  const rt::Color shadow = at({0.5f, -0.54f});  // just below the bar, where the shadow falls
  EXPECT_GT(shadow.a, 0.05f);
  EXPECT_LT(shadow.a, 0.3f);
  EXPECT_LT(shadow.r, 0.05f);
}

TEST(TextureCache, KeepsOneTexturePerFileAndSize) {
  RenderScene scene;
  rt::RenderContext& ctx = scene.render->context();
  rt::TextureCache& cache = scene.render->backend().textures();
  const int before = cache.rasterised();
  rt::TextureRef a = ctx.LoadTexture("art/coin.svg", 64, 0);  // height from the aspect
  ASSERT_TRUE(a);
  EXPECT_EQ(a->width(), 64);
  EXPECT_EQ(a->height(), 64);
  EXPECT_EQ(ctx.LoadTexture("art/coin.svg", 64, 64), a);
  rt::TextureRef b = ctx.LoadTexture("art/coin.svg", 128, 128);
  EXPECT_NE(b, a);
  EXPECT_EQ(b->width(), 128);
  rt::TextureRef wide = ctx.LoadTexture("art/button_green.svg", 0, 80);
  ASSERT_TRUE(wide);
  EXPECT_EQ(wide->width(), 200);  // 400 x 160 art
  EXPECT_EQ(cache.rasterised() - before, 3);
  EXPECT_EQ(ctx.LoadTexture("art/no_such_file.svg", 10, 10), nullptr);
}

// An interface image asks for its art at its own size (0 x 0) every frame:
// the file is read and parsed once, like any other cached texture.
TEST(TextureCache, ArtAtItsOwnSizeIsReadOnce) {
  RenderScene scene;
  rt::RenderContext& ctx = scene.render->context();
  rt::TextureCache& cache = scene.render->backend().textures();
  rt::TextureRef first = ctx.LoadTexture("art/button_blue.svg");
  ASSERT_TRUE(first);
  const int read = cache.svgFilesRead();
  for (int i = 0; i < 3; ++i) {
    scene.driver->Frame();
    EXPECT_EQ(ctx.LoadTexture("art/button_blue.svg"), first);
    EXPECT_EQ(ctx.LoadTexture("art/button_blue.svg", 0, 40)->height(), 40);
  }
  EXPECT_EQ(cache.svgFilesRead() - read, 1) << "only the 40 px high rasterisation reads the file again";
}

// Art that changed (or arrived) is made again at its next ask, every size of
// it; other files keep their textures.
TEST(TextureCache, ForgottenArtIsMadeAgain) {
  RenderScene scene;
  rt::RenderContext& ctx = scene.render->context();
  rt::TextureCache& cache = scene.render->backend().textures();
  rt::TextureRef small = ctx.LoadTexture("art/coin.svg", 32, 32);
  rt::TextureRef big = ctx.LoadTexture("art/coin.svg", 64, 64);
  rt::TextureRef other = ctx.LoadTexture("art/button_blue.svg", 40, 16);
  ASSERT_TRUE(small && big && other);
  const size_t bytes = cache.bytes();
  const int before = cache.rasterised();
  cache.Forget("art/coin.svg");
  EXPECT_EQ(cache.bytes(), bytes - (32 * 32 + 64 * 64) * 4u);
  EXPECT_NE(ctx.LoadTexture("art/coin.svg", 32, 32), small);
  EXPECT_EQ(ctx.LoadTexture("art/button_blue.svg", 40, 16), other);
  EXPECT_EQ(cache.rasterised() - before, 1);
}

TEST(TextureCache, DropsTexturesNobodyUsesAnyMore) {
  RenderScene scene;
  rt::TextureCache& cache = scene.render->backend().textures();
  cache.keepFrames = 2;
  rt::TextureRef held = scene.render->context().LoadTexture("art/coin.svg", 32, 32);
  scene.render->context().LoadTexture("art/coin.svg", 48, 48);  // not held
  const size_t n = cache.size();
  scene.driver->Frames(4);
  EXPECT_EQ(cache.size(), n - 1);
  EXPECT_EQ(scene.render->context().LoadTexture("art/coin.svg", 32, 32), held);
}

TEST(TextureCache, WorldSpritesAreRasterisedForTheirScreenSize) {
  // Three world units are 60 px here and 120 px on a target twice the size:
  // the texture is made at least that big and not much bigger.
  for (int scale : {1, 2}) {
    RenderScene scene(200 * scale, 200 * scale);
    scene.Add("Coin", rt::Sprite::FromFile("art/coin.svg", {3, 3}), {1, 1, 1, 1}, {0, 0});
    const rt::Bitmap img = scene.Draw();
    const auto made = scene.render->backend().textures().WithPrefix("art/coin.svg@");
    ASSERT_EQ(made.size(), 1u) << scale;
    EXPECT_GE(made[0]->width(), 60 * scale);
    EXPECT_LE(made[0]->width(), 66 * scale);
    EXPECT_GT(scene.AtWorld(img, {0, 0}).r, 0.5f);
  }
}

}  // namespace

namespace {

// A screen's art is noted in its first frames; preparing the screen later
// (while a loading bar shows) makes what has gone since, so its next first
// frame rasterises nothing.
TEST(TextureCache, AScreensArtIsMadeAheadWhenPrepared) {
  RenderScene scene;
  rt::TextureCache& cache = scene.render->backend().textures();
  scene.runtime->RegisterScreen("Board", 1, [](rt::Runtime& rt) {
    rt::Object* coin = rt.CreateObject("Coin");
    coin->AddComponent<rt::SpriteRenderer>([](rt::SpriteRenderer& r) { r.sprite = rt::Sprite::FromFile("art/coin.svg", {3, 3}); });
    rt::Object* plate = rt.CreateObject("Plate");
    plate->SetLocalPosition({0, -3, 0});
    plate->AddComponent<rt::SpriteRenderer>([](rt::SpriteRenderer& r) {
      r.sprite = rt::Sprite::FromShape(rt::BarShape(4, 1, {}, 0.3f));
      r.color = rt::Color::FromHex(0x56b4e9);
    });
  });
  scene.runtime->RegisterScreen("Loading", 2, [](rt::Runtime&) {});
  scene.runtime->LoadScreen("Board");
  scene.driver->Frames(3);
  ASSERT_EQ(cache.WithPrefix("art/coin.svg@").size(), 1u);
  cache.keepFrames = 2;
  scene.runtime->LoadScreen("Loading");
  scene.driver->Frames(5);
  EXPECT_TRUE(cache.WithPrefix("art/coin.svg@").empty()) << "nobody holds it any more";
  cache.keepFrames = 180;
  scene.render->PrepareScreen("Board");
  scene.driver->Frames(3);
  EXPECT_EQ(scene.render->preparing(), 0u);
  EXPECT_EQ(cache.WithPrefix("art/coin.svg@").size(), 1u);
  const int made = cache.rasterised();
  scene.runtime->LoadScreen("Board");
  scene.driver->Frames(2);
  EXPECT_EQ(cache.rasterised(), made) << "the first frame found its art made";
  scene.render->PrepareScreen("Menu");  // never seen: nothing to do
  EXPECT_EQ(scene.render->preparing(), 0u);
}

}  // namespace
