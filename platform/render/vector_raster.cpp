/*
 * Draws SVG files and generated shapes into cairo image surfaces and hands the pixels back as
 * straight-alpha Bitmaps. Both rasterisers end in FromCairo, and an input they reject gives an
 * empty Bitmap. A shape is painted in layers from back to front: shadow, body, pattern, rim, edge.
 * The layers share one cairo context, so its matrix, clip and current path carry over from step to
 * step, and the order of the calls matters. Nothing is kept between two calls.
 */
#include "platform/render/vector_raster.h"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace rt {

namespace {

// cairo's premultiplied native-endian ARGB to straight RGBA bytes.
Bitmap FromCairo(cairo_surface_t* surface) {
  // Drawing that cairo still holds back has to reach memory before the pixels are read directly.
  cairo_surface_flush(surface);
  const int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  Bitmap img(w, h);
  for (int y = 0; y < h; ++y) {
    // The stride is in bytes and may be larger than w * 4, so each row is found through the byte
    // pointer.
    const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
    for (int x = 0; x < w; ++x) {
      const uint32_t p = row[x];
      const uint32_t a = p >> 24;
      uint8_t* d = img.Pixel(x, y);
      d[3] = static_cast<uint8_t>(a);
      // A clear pixel has no colour to recover, and the division below would be by zero.
      if (a == 0) {
        d[0] = d[1] = d[2] = 0;
        continue;
      }
      for (int k = 0; k < 3; ++k) {
        const uint32_t c = (p >> (16 - 8 * k)) & 0xff;
        // Undoes the premultiplication with rounding: colour 64 at alpha 128 gives (64 * 255 + 64)
        // / 128 = 128. The min keeps a colour larger than its alpha from wrapping past 255.
        d[k] = static_cast<uint8_t>(std::min<uint32_t>(255, (c * 255 + a / 2) / a));
      }
    }
  }
  return img;
}

// Owns one reference to the librsvg handle, so each early return of the callers releases it. Pass
// it by reference: a copy would give the same reference back twice.
struct Handle {
  RsvgHandle* h = nullptr;
  ~Handle() {
    if (h) g_object_unref(h);
  }
};

// Parses the file into the handle. The GError is freed here whether or not the caller wants the
// message, which is copied first.
bool Open(const std::string& file, Handle& handle, std::string* error) {
  GError* err = nullptr;
  handle.h = rsvg_handle_new_from_file(file.c_str(), &err);
  if (!handle.h) {
    if (error) *error = err ? err->message : "cannot read " + file;
    if (err) g_error_free(err);
    return false;
  }
  return true;
}

// Widths or heights that have no pixel value, such as percentages, fall through to the viewBox,
// whose units are then taken as pixels: a viewBox of 24 x 24 gives 24 x 24. Both results are above
// zero on success, so callers may divide by them.
bool IntrinsicSize(RsvgHandle* h, double& w, double& ht) {
  if (rsvg_handle_get_intrinsic_size_in_pixels(h, &w, &ht) && w > 0 && ht > 0) return true;
  gboolean hasW, hasH, hasViewBox;
  RsvgLength lw, lh;
  RsvgRectangle vb;
  rsvg_handle_get_intrinsic_dimensions(h, &hasW, &lw, &hasH, &lh, &hasViewBox, &vb);
  if (hasViewBox && vb.width > 0 && vb.height > 0) {
    w = vb.width, ht = vb.height;
    return true;
  }
  return false;
}

// --- shapes

// The outline with rounded corners, in shape units; the caller's matrix maps them.
void OutlinePath(cairo_t* cr, const std::vector<Vec2>& pts, float radius) {
  // Fewer than three points enclose nothing; the path is left as it was.
  const size_t n = pts.size();
  if (n < 3) return;
  if (radius <= 0) {
    cairo_move_to(cr, pts[0].x, pts[0].y);
    for (size_t i = 1; i < n; ++i) cairo_line_to(cr, pts[i].x, pts[i].y);
    cairo_close_path(cr);
    return;
  }
  for (size_t i = 0; i < n; ++i) {
    // The indices wrap round the outline: with 4 points, corner 0 has point 3 before it and point
    // 1 after it.
    const Vec2 prev = pts[(i + n - 1) % n], cur = pts[i], next = pts[(i + 1) % n];
    CornerArc arc;
    if (!RoundCorner(prev, cur, next, radius, arc)) continue;
    // Should corner 0 be skipped above, the first cairo_line_to finds no current point and acts as
    // a move, so the path still starts properly. This relies on the caller having cleared the
    // path.
    if (i == 0) cairo_move_to(cr, arc.from.x, arc.from.y);
    else cairo_line_to(cr, arc.from.x, arc.from.y);
    // Without a radius there is no arc to draw, so the two ends are joined by a straight line.
    if (arc.radius <= 0) {
      cairo_line_to(cr, arc.to.x, arc.to.y);
      continue;
    }
    const Vec2 c = arc.centre;
    // The angles need no sorting: cairo_arc goes through rising angles and cairo_arc_negative
    // through falling ones, adding or taking full turns as needed.
    const double a1 = std::atan2(arc.from.y - c.y, arc.from.x - c.x), a2 = std::atan2(arc.to.y - c.y, arc.to.x - c.x);
    // Turn direction: the arc bulges towards the corner.
    if (Cross(cur - prev, next - cur) > 0) cairo_arc(cr, c.x, c.y, arc.radius, a1, a2);
    else cairo_arc_negative(cr, c.x, c.y, arc.radius, a1, a2);
  }
  cairo_close_path(cr);
}

// Replaces the current path with the outline plus its holes. The holes come out empty only under
// the even-odd fill rule, which the caller must have set.
void ShapePath(cairo_t* cr, const ShapeArt& art) {
  cairo_new_path(cr);
  OutlinePath(cr, art.outline, art.cornerRadius);
  for (const ShapeHole& h : art.holes) {
    // Without a new sub-path cairo would draw a line from the outline to the start of the circle.
    cairo_new_sub_path(cr);
    cairo_arc(cr, h.centre.x, h.centre.y, h.radius, 0, 2 * kPi);
    cairo_close_path(cr);
  }
}

// Box blur of an A8 surface, three passes (close to a Gaussian).
void BlurAlpha(cairo_surface_t* s, int radius) {
  // Keeps a running sum over 2 * radius + 1 pixels, so the cost does not grow with the radius.
  // With radius 1, one pass along a row of 0 0 255 0 0 gives 0 85 85 85 0. Needs a surface of at
  // least one pixel.
  if (radius <= 0) return;
  cairo_surface_flush(s);
  const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
  const int stride = cairo_image_surface_get_stride(s);
  unsigned char* data = cairo_image_surface_get_data(s);
  std::vector<float> a(static_cast<size_t>(w) * h), tmp(a.size());
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) a[static_cast<size_t>(y) * w + x] = data[y * stride + x];
  const float inv = 1.0f / static_cast<float>(2 * radius + 1);
  for (int pass = 0; pass < 3; ++pass) {
    for (int y = 0; y < h; ++y) {
      float sum = 0;
      // Positions outside the row repeat its edge pixel, so a shadow touching the border does not
      // fade there.
      for (int x = -radius; x <= radius; ++x) sum += a[static_cast<size_t>(y) * w + std::clamp(x, 0, w - 1)];
      for (int x = 0; x < w; ++x) {
        tmp[static_cast<size_t>(y) * w + x] = sum * inv;
        sum += a[static_cast<size_t>(y) * w + std::min(x + radius + 1, w - 1)] -
               a[static_cast<size_t>(y) * w + std::max(x - radius, 0)];
      }
    }
    for (int x = 0; x < w; ++x) {
      // The columns read tmp and write back to a, which leaves a ready as the input of the next
      // pass.
      float sum = 0;
      for (int y = -radius; y <= radius; ++y) sum += tmp[static_cast<size_t>(std::clamp(y, 0, h - 1)) * w + x];
      for (int y = 0; y < h; ++y) {
        a[static_cast<size_t>(y) * w + x] = sum * inv;
        sum += tmp[static_cast<size_t>(std::min(y + radius + 1, h - 1)) * w + x] -
               tmp[static_cast<size_t>(std::max(y - radius, 0)) * w + x];
      }
    }
  }
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      data[y * stride + x] = static_cast<unsigned char>(std::clamp(a[static_cast<size_t>(y) * w + x], 0.0f, 255.0f));
  // Tells cairo that the pixels were changed behind its back, before the surface is used as a
  // mask.
  cairo_surface_mark_dirty(s);
}

void SetColor(cairo_t* cr, const Color& c, float alphaScale = 1) {
  cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a * alphaScale);
}

// The pattern over the whole bounds (the caller clips it to the shape), in
// shape units, turned by its angle about the middle of the bounds.
void DrawPattern(cairo_t* cr, const ShapePattern& p, const Rect& b) {
  // The lower limit of 4 units also bounds how many marks are drawn when the spacing is tiny or
  // zero.
  const double s = std::max(4.0f, p.spacing);
  const double cx = b.x + b.w / 2, cy = b.y + b.h / 2;
  // Half the diagonal plus one step covers the bounds at any angle. Bounds of 30 x 40 with spacing
  // 10 give 25 + 10 = 35, so n is 4 and the rows run from -40 to 40.
  const double half = std::hypot(b.w, b.h) / 2 + s;
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_rotate(cr, p.angle * kPi / 180);
  SetColor(cr, p.ink);
  cairo_set_line_width(cr, s * 0.22);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  // The path is not part of what cairo_save keeps, so the caller's path is lost here and has to be
  // built again.
  cairo_new_path(cr);
  const int n = static_cast<int>(std::ceil(half / s));
  for (int j = -n; j <= n; ++j) {
    const double y = j * s;
    switch (p.kind) {
      case PatternKind::Stripes:
        cairo_move_to(cr, -half, y), cairo_line_to(cr, half, y);
        break;
      case PatternKind::Grid:
        cairo_move_to(cr, -half, y), cairo_line_to(cr, half, y);
        cairo_move_to(cr, y, -half), cairo_line_to(cr, y, half);
        break;
      case PatternKind::Waves:
      case PatternKind::Zigzag:
        for (int i = -2 * n; i <= 2 * n; ++i) {
          // Points are half a spacing apart, hence the doubled range of i. The offset flips at
          // each point, so -dy is the height of the previous one; the wave's control points use
          // both heights, which makes the curve level at its ends and the joins smooth.
          const double x = i * s * 0.5, dy = (i % 2 ? 1 : -1) * s * 0.18;
          if (i == -2 * n) cairo_move_to(cr, x, y + dy);
          else if (p.kind == PatternKind::Zigzag) cairo_line_to(cr, x, y + dy);
          else cairo_curve_to(cr, x - s * 0.3, y - dy, x - s * 0.2, y + dy, x, y + dy);
        }
        break;
      default:
        for (int i = -n; i <= n; ++i) {
          // Odd rows shift by half a step to stagger the marks. Checks stay aligned, since their
          // squares alternate through i + j instead.
          const double x = i * s + ((j & 1) && p.kind != PatternKind::Checks ? s / 2 : 0);
          cairo_new_sub_path(cr);
          if (p.kind == PatternKind::Dots) cairo_arc(cr, x, y, s * 0.16, 0, 2 * kPi);
          else if (p.kind == PatternKind::Rings) cairo_arc(cr, x, y, s * 0.26, 0, 2 * kPi);
          else if (p.kind == PatternKind::Crosses) {
            const double a = s * 0.2;
            cairo_move_to(cr, x - a, y - a), cairo_line_to(cr, x + a, y + a);
            cairo_move_to(cr, x - a, y + a), cairo_line_to(cr, x + a, y - a);
          } else if (((i + j) & 1) == 0) {  // checks
            cairo_rectangle(cr, x - s / 2, y - s / 2, s, s);
          }
        }
    }
  }
  if (p.kind == PatternKind::Dots || p.kind == PatternKind::Checks) cairo_fill(cr);
  else cairo_stroke(cr);
  cairo_restore(cr);
}

}  // namespace

// Opens and parses the whole file just for the size. On failure `size` is left untouched.
bool SvgSize(const std::string& file, Vec2& size, std::string* error) {
  Handle handle;
  if (!Open(file, handle, error)) return false;
  double w = 0, h = 0;
  if (!IntrinsicSize(handle.h, w, h)) {
    if (error) *error = file + ": no size or viewBox";
    return false;
  }
  size = {static_cast<float>(w), static_cast<float>(h)};
  return true;
}

Bitmap RasterizeSvg(const std::string& file, int w, int h, std::string* error) {
  if (w <= 0 || h <= 0) {
    if (error) *error = "bad size";
    return {};
  }
  Handle handle;
  if (!Open(file, handle, error)) return {};
  double iw = 0, ih = 0;
  if (!IntrinsicSize(handle.h, iw, ih)) {
    if (error) *error = file + ": no size or viewBox";
    return {};
  }
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_t* cr = cairo_create(surface);
  // The axes scale separately: a 24 x 24 drawing asked for at 48 x 96 is stretched 2 times across
  // and 4 times down. Keeping the aspect is up to the caller.
  cairo_scale(cr, w / iw, h / ih);
  // The viewport is in units before the scale, so it is the SVG's own size and not w x h.
  const RsvgRectangle viewport{0, 0, iw, ih};
  GError* err = nullptr;
  const bool ok = rsvg_handle_render_document(handle.h, cr, &viewport, &err);
  cairo_destroy(cr);
  Bitmap img;
  if (ok) {
    img = FromCairo(surface);
  } else {
    if (error) *error = err ? err->message : "cannot draw " + file;
  }
  if (err) g_error_free(err);
  cairo_surface_destroy(surface);
  return img;
}

Bitmap RasterizeShape(const ShapeArt& art, int w, int h) {
  const Rect b = art.Bounds();
  // Empty bounds would make the scales below divide by zero.
  if (w <= 0 || h <= 0 || b.w <= 0 || b.h <= 0) return {};
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_t* cr = cairo_create(surface);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_GOOD);
  // Shape units (y up) to pixels (y down).
  const double sx = w / b.w, sy = h / b.h;
  cairo_matrix_t m;
  // Moves the top left of the bounds to pixel 0, 0 and flips y. Bounds from -50 to 50 at 200 x 200
  // pixels have scale 2: the point (-50, 50) lands on (0, 0) and (50, -50) on (200, 200).
  cairo_matrix_init(&m, sx, 0, 0, -sy, -b.x * sx, (b.y + b.h) * sy);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);

  // Soft shadow: the shape in a mask surface, blurred, then painted offset.
  if (art.shadow.a > 0) {
    cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
    cairo_t* mc = cairo_create(mask);
    cairo_set_matrix(mc, &m);
    // The offset is in shape units with y up, so a negative y drops the shadow down the image.
    cairo_translate(mc, art.shadowOffset.x, art.shadowOffset.y);
    cairo_set_fill_rule(mc, CAIRO_FILL_RULE_EVEN_ODD);
    ShapePath(mc, art);
    cairo_set_source_rgba(mc, 0, 0, 0, 1);
    cairo_fill(mc);
    cairo_destroy(mc);
    // The blur works in pixels, so the softness is scaled first: 8 units at 2 pixels per unit give
    // a radius of 8. The smaller scale is used for both axes.
    BlurAlpha(mask, static_cast<int>(std::lround(art.shadowSoftness * std::min(sx, sy) * 0.5)));
    SetColor(cr, art.shadow);
    cairo_mask_surface(cr, mask, 0, 0);
    cairo_surface_destroy(mask);
  }

  // Set only after the shadow, because the mask is already in pixels and has to be painted without
  // the shape's matrix.
  cairo_set_matrix(cr, &m);
  // Body: the fill colour, a touch lighter at the top.
  ShapePath(cr, art);
  cairo_pattern_t* body = cairo_pattern_create_linear(0, b.y + b.h, 0, b.y);
  // Brightens or darkens the fill by k and caps each channel at 1: with a gradient of 0.1, a
  // channel of 0.95 becomes 1 at the top and 0.855 at the bottom.
  auto stop = [&](double at, float k) {
    cairo_pattern_add_color_stop_rgba(body, at, std::min(1.0f, art.fill.r * k), std::min(1.0f, art.fill.g * k),
                                      std::min(1.0f, art.fill.b * k), art.fill.a);
  };
  stop(0, 1 + art.gradient);
  stop(1, 1 - art.gradient);
  cairo_set_source(cr, body);
  // Preserving the path lets the pattern or the rim clip to it next.
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(body);

  if (art.pattern.kind != PatternKind::None && art.pattern.ink.a > 0) {
    cairo_save(cr);
    cairo_clip_preserve(cr);
    DrawPattern(cr, art.pattern, b);
    cairo_restore(cr);
    ShapePath(cr, art);  // the pattern drew paths of its own
  }

  // Rim: an inner band along every edge (outline and holes), brighter on top.
  if (art.rimWidth > 0 && art.rim.a > 0) {
    cairo_save(cr);
    cairo_clip_preserve(cr);
    // A stroke is centred on the edge and the clip removes its outer half, so twice the width
    // leaves a band of rimWidth inside.
    cairo_set_line_width(cr, art.rimWidth * 2);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_pattern_t* rim = cairo_pattern_create_linear(0, b.y + b.h, 0, b.y);
    cairo_pattern_add_color_stop_rgba(rim, 0, art.rim.r, art.rim.g, art.rim.b, art.rim.a);
    cairo_pattern_add_color_stop_rgba(rim, 1, art.rim.r, art.rim.g, art.rim.b, art.rim.a * 0.35);
    cairo_set_source(cr, rim);
    cairo_stroke(cr);
    cairo_pattern_destroy(rim);
    cairo_restore(cr);
  }

  // Edge: the inner band first, twice as wide, then the outer one over it.
  if (art.edgeWidth > 0) {
    cairo_save(cr);
    // The rim's stroke uses up the path, so it is rebuilt for the clip. The outline alone is then
    // stroked, which leaves the holes without an edge.
    ShapePath(cr, art);
    cairo_clip(cr);
    cairo_new_path(cr);
    OutlinePath(cr, art.outline, art.cornerRadius);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // With an edgeWidth of 2 the first stroke is 8 wide and reaches 4 units inside; the second is
    // 4 wide and covers the outer 2, so the inner colour shows from 2 to 4 units in.
    cairo_set_line_width(cr, art.edgeWidth * 4);
    SetColor(cr, art.edgeInner);
    cairo_stroke_preserve(cr);
    cairo_set_line_width(cr, art.edgeWidth * 2);
    SetColor(cr, art.edgeOuter);
    cairo_stroke(cr);
    cairo_restore(cr);
  }
  cairo_new_path(cr);
  cairo_destroy(cr);
  Bitmap img = FromCairo(surface);
  cairo_surface_destroy(surface);
  return img;
}

}  // namespace rt
