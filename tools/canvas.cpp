/*
 * Builds shapes as distance closures with bounding boxes, composites them onto a canvas of
 * doubles, and turns the result into JPEG or PNG files. Fill samples a shape at pixel centres and
 * hands the coverage to Blend; Stroke goes through Fill, and text reaches Blend as glyph coverage.
 * Each and Glow write the colour planes directly and leave alpha alone. Rounding and the final
 * clamp to bytes wait until the encoders. Text depends on a shared font path and font cache, so
 * OpenFonts must succeed before drawing or measuring, and CloseFonts comes last.
 */
#include "tools/canvas.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <SDL2/SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

namespace assetgen {

// t is not clamped: 0.25 between 100 and 200 gives 125, while values outside 0..1 run past either
// colour.
Rgb Mix(const Rgb& a, const Rgb& b, double t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

Rgb Scale(const Rgb& c, double k) { return {c.r * k, c.g * k, c.b * k}; }

namespace {

double Length(double x, double y) { return std::sqrt(x * x + y * y); }

}  // namespace

Sdf Circle(double cx, double cy, double radius) {
  return {[=](double x, double y) { return Length(x - cx, y - cy) - radius; }, cx - radius,
          cy - radius, cx + radius, cy + radius};
}

// Not an exact distance away from the axes, but close enough for one-pixel
// edges on the mild ellipses used here.
Sdf Ellipse(double cx, double cy, double rx, double ry) {
  // Scaling by the smaller radius turns the ratio back into pixels along the short axis. With
  // radii 64 and 7, one pixel past the short end gives (8/7 - 1) * 7 = 1, but past the long end
  // only 7/64.
  const double k = std::min(rx, ry);
  return {[=](double x, double y) { return (Length((x - cx) / rx, (y - cy) / ry) - 1) * k; },
          cx - rx, cy - ry, cx + rx, cy + ry};
}

Sdf RoundRect(double x0, double y0, double x1, double y1, double radius) {
  const double cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
  // Half extents of the inner box left after taking the radius off each side. The radius must not
  // exceed half the shorter side, or these go negative.
  const double hx = (x1 - x0) / 2 - radius, hy = (y1 - y0) / 2 - radius;
  return {[=](double x, double y) {
            const double qx = std::fabs(x - cx) - hx, qy = std::fabs(y - cy) - hy;
            // The first term measures outside the inner box and rounds the corners; the second is
            // the negative depth within it. For a box 0..10 with radius 2, point (10, 5) has qx 2
            // and qy -3, giving 2 + 0 - 2 = 0, on the edge.
            return Length(std::max(qx, 0.0), std::max(qy, 0.0)) + std::min(std::max(qx, qy), 0.0) -
                   radius;
          },
          x0, y0, x1, y1};
}

Sdf Capsule(Vec2 a, Vec2 b, double radius) {
  return {[=](double x, double y) {
            const double px = x - a.x, py = y - a.y, ex = b.x - a.x, ey = b.y - a.y;
            // Position of the nearest point along the segment; the clamp to its ends makes the
            // round caps. The points a and b must differ, since their squared distance is the
            // divisor.
            const double h = Clamp((px * ex + py * ey) / (ex * ex + ey * ey), 0, 1);
            return Length(px - ex * h, py - ey * h) - radius;
          },
          std::min(a.x, b.x) - radius, std::min(a.y, b.y) - radius, std::max(a.x, b.x) + radius,
          std::max(a.y, b.y) + radius};
}

// Takes the points in either winding order and closes the outline itself. It needs at least one
// point, and neighbouring points must differ because each edge's squared length is a divisor.
Sdf Polygon(std::vector<Vec2> v) {
  double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
  for (const Vec2& p : v) {
    x0 = std::min(x0, p.x);
    y0 = std::min(y0, p.y);
    x1 = std::max(x1, p.x);
    y1 = std::max(y1, p.y);
  }
  // The closure keeps its own copy of the points, so the shape outlives this call.
  return {[v](double x, double y) {
            double d = (x - v[0].x) * (x - v[0].x) + (y - v[0].y) * (y - v[0].y);
            double s = 1;
            // j trails i and starts at the last point, so the closing edge is visited first.
            for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
              const double ex = v[j].x - v[i].x, ey = v[j].y - v[i].y;
              const double wx = x - v[i].x, wy = y - v[i].y;
              const double h = Clamp((wx * ex + wy * ey) / (ex * ex + ey * ey), 0, 1);
              const double bx = wx - ex * h, by = wy - ey * h;
              d = std::min(d, bx * bx + by * by);
              // Tests whether a ray to the right of the point crosses this edge; each crossing
              // flips the sign, so an odd count means inside. One end is compared with >= and the
              // other with <, so a ray through a shared corner is not counted twice.
              const bool c1 = y >= v[i].y, c2 = y<v[j].y, c3 = ex * wy> ey * wx;
              if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
            }
            return s * std::sqrt(d);
          },
          x0, y0, x1, y1};
}

Sdf Union(Sdf a, Sdf b) {
  return {[a, b](double x, double y) { return std::min(a(x, y), b(x, y)); }, std::min(a.x0, b.x0),
          std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

// Cutting b away can only shrink a, so a's box still holds the result.
Sdf Subtract(Sdf a, Sdf b) {
  return {[a, b](double x, double y) { return std::max(a(x, y), -b(x, y)); }, a.x0, a.y0, a.x1,
          a.y1};
}

Canvas::Canvas(int w, int h, Rgb fill, double alpha)
    : width(w), height(h), r(w * h, fill.r), g(w * h, fill.g), b(w * h, fill.b), a(w * h, alpha) {}

// Source-over for straight alpha: colours are weighted by their alpha, then divided by the
// combined alpha. Drawing 0.5 over an existing 0.5 gives 0.75, with the new colour weighing 0.5 /
// 0.75, or two thirds. Pixels off the canvas are dropped, so callers need not clip.
void Canvas::Blend(int x, int y, const Rgb& c, double alpha) {
  if (x < 0 || y < 0 || x >= width || y >= height || alpha <= 0) return;
  const int i = y * width + x;
  const double da = a[i];
  const double oa = alpha + da * (1 - alpha);
  if (oa <= 0) return;
  r[i] = (c.r * alpha + r[i] * da * (1 - alpha)) / oa;
  g[i] = (c.g * alpha + g[i] * da * (1 - alpha)) / oa;
  b[i] = (c.b * alpha + b[i] * da * (1 - alpha)) / oa;
  a[i] = oa;
}

void Canvas::Fill(const Sdf& shape, const Paint& paint, double alpha, double softness) {
  // The feather reaches softness / 2 beyond the edge, so the box must grow or soft shapes would be
  // cut off square.
  const int pad = static_cast<int>(softness) + 2;
  const int x0 = std::max(0, static_cast<int>(std::floor(shape.x0)) - pad);
  const int y0 = std::max(0, static_cast<int>(std::floor(shape.y0)) - pad);
  const int x1 = std::min(width - 1, static_cast<int>(std::ceil(shape.x1)) + pad);
  const int y1 = std::min(height - 1, static_cast<int>(std::ceil(shape.y1)) + pad);
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      const double px = x + 0.5, py = y + 0.5;
      const double d = shape(px, py);
      // An edge through the pixel centre (d = 0) covers half, and d = -0.25 covers 0.75. For wider
      // feathers the limits are passed in reverse so that coverage rises inwards: softness 12 runs
      // from 6 pixels outside to 6 inside.
      const double cover =
          softness <= 1 ? Clamp(0.5 - d, 0, 1) : SmoothStep(softness / 2, -softness / 2, d);
      if (cover > 0) Blend(x, y, paint(px, py), alpha * cover);
    }
  }
}

void Canvas::Fill(const Sdf& shape, const Rgb& colour, double alpha, double softness) {
  Fill(
      shape, [colour](double, double) { return colour; }, alpha, softness);
}

void Canvas::Stroke(const Sdf& shape, const Rgb& colour, double alpha, double lineWidth) {
  // The ring is where the distance to the edge is at most half the line width, so it also reaches
  // that far outside the shape's box.
  const double half = lineWidth / 2;
  Sdf ring{[shape, half](double x, double y) { return std::fabs(shape(x, y)) - half; },
           shape.x0 - half, shape.y0 - half, shape.x1 + half, shape.y1 + half};
  Fill(ring, colour, alpha);
}

void Canvas::Each(const std::function<Rgb(int x, int y, const Rgb& c)>& f) {
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const int i = y * width + x;
      // f receives a copy of the old colour, and its result is stored unclamped, so it may leave
      // 0..255 until encoding.
      const Rgb c = f(x, y, {r[i], g[i], b[i]});
      r[i] = c.r;
      g[i] = c.g;
      b[i] = c.b;
    }
  }
}

void Canvas::Glow(double cx, double cy, double rx, double ry, const Rgb& colour, double strength) {
  const int x0 = std::max(0, static_cast<int>(cx - rx)),
            x1 = std::min(width - 1, static_cast<int>(cx + rx) + 1);
  const int y0 = std::max(0, static_cast<int>(cy - ry)),
            y1 = std::min(height - 1, static_cast<int>(cy + ry) + 1);
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      const double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
      const double t = dx * dx + dy * dy;
      if (t >= 1) continue;
      // t is the squared distance scaled to 1 at the rim, so the light fades to zero there without
      // a visible border.
      const double k = strength * (1 - t) * (1 - t);
      const int i = y * width + x;
      // Moves the channel towards 255 by a share of what is left: 100 under white light at k = 0.5
      // becomes 255 - 155 * 0.5 = 177.5.
      r[i] = 255 - (255 - r[i]) * (1 - k * colour.r / 255);
      g[i] = 255 - (255 - g[i]) * (1 - k * colour.g / 255);
      b[i] = 255 - (255 - b[i]) * (1 - k * colour.b / 255);
    }
  }
}

namespace {

// Unsigned arithmetic wraps by definition, so negative coordinates are fine and a given seed
// repeats exactly. Changing any constant changes every noise-textured picture.
uint32_t Hash(int x, int y, uint32_t seed) {
  uint32_t h =
      seed ^ (static_cast<uint32_t>(x) * 0x27D4EB2Du) ^ (static_cast<uint32_t>(y) * 0x165667B1u);
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  h *= 0x297A2D39u;
  h ^= h >> 15;
  return h;
}

double Lattice(double x, double y, uint32_t seed) {
  // Floor, not truncation, keeps cells even across zero: -0.25 lies in cell -1 at offset 0.75.
  const double fx = std::floor(x), fy = std::floor(y);
  const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
  const double tx = x - fx, ty = y - fy;
  // These weights have zero slope at both ends, which hides creases along cell borders.
  const double sx = tx * tx * (3 - 2 * tx), sy = ty * ty * (3 - 2 * ty);
  auto v = [&](int dx, int dy) { return Hash(ix + dx, iy + dy, seed) / 4294967296.0; };
  const double top = v(0, 0) + (v(1, 0) - v(0, 0)) * sx;
  const double bottom = v(0, 1) + (v(1, 1) - v(0, 1)) * sx;
  return top + (bottom - top) * sy;
}

}  // namespace

double Noise(double x, double y, double cell, int octaves, uint32_t seed) {
  double sum = 0, weight = 0, amp = 1;
  for (int o = 0; o < octaves; ++o) {
    // Each octave gets its own seed so that the layers do not repeat one pattern.
    sum += amp * Lattice(x / cell, y / cell, seed + 101u * o);
    weight += amp;
    amp *= 0.5;
    cell *= 0.5;
  }
  // Dividing by the total weight keeps the result in 0..1; four octaves weigh 1 + 0.5 + 0.25 +
  // 0.125 = 1.875. At least one octave is needed.
  return sum / weight;
}

// ----------------------------------------------------------------------------
// Text

namespace {

std::string fontPath;
std::map<int, TTF_Font*> fonts;  // keyed by size, bold and outline

TTF_Font* FontFor(int size, bool bold, int outline) {
  // Size 14, bold, outline 1 gives 1411. Keys stay distinct only while outline is below 10.
  const int key = size * 100 + (bold ? 10 : 0) + outline;
  auto it = fonts.find(key);
  if (it != fonts.end()) return it->second;
  TTF_Font* f = TTF_OpenFont(fontPath.c_str(), size);
  if (!f) return nullptr;
  TTF_SetFontStyle(f, bold ? TTF_STYLE_BOLD : TTF_STYLE_NORMAL);
  TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
  if (outline > 0) TTF_SetFontOutline(f, outline);
  // The cache owns the font until CloseFonts; callers must not close it. A failed open is not
  // cached and is tried again next time.
  fonts[key] = f;
  return f;
}

void Stamp(Canvas& c, TTF_Font* font, double x, double y, const std::string& text,
           const Rgb& colour, double alpha) {
  if (!font || text.empty()) return;
  // Rendered in white because only the alpha is used, as glyph coverage; the colour comes in
  // through Blend.
  SDL_Surface* raw = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
  if (!raw) return;
  // This format fixes the byte order as R, G, B, A on any machine, so byte 3 of each pixel is its
  // alpha.
  SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(raw);
  if (!s) return;
  const int ox = static_cast<int>(std::floor(x)), oy = static_cast<int>(std::floor(y));
  for (int j = 0; j < s->h; ++j) {
    const uint8_t* row = static_cast<const uint8_t*>(s->pixels) + j * s->pitch;
    for (int i = 0; i < s->w; ++i) c.Blend(ox + i, oy + j, colour, alpha * row[4 * i + 3] / 255.0);
  }
  SDL_FreeSurface(s);
}

}  // namespace

bool OpenFonts() {
  if (TTF_Init() != 0) {
    std::fprintf(stderr, "skorvel-assetgen: TTF_Init: %s\n", TTF_GetError());
    return false;
  }
  FcInit();
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("IPAGothic"));
  // Fontconfig expects both substitutions to be applied to a pattern before matching.
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcChar8* file = nullptr;
  FcChar8* family = nullptr;
  bool ok = false;
  if (match && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch &&
      FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch) {
    // The pictures are only reproducible with the one face they were drawn
    // with: a substitute would silently change every text.
    ok = std::string(reinterpret_cast<char*>(family)) == "IPAGothic";
    // The file string belongs to the match, so it is copied before the match is destroyed below.
    if (ok) fontPath = reinterpret_cast<char*>(file);
  }
  if (match) FcPatternDestroy(match);
  FcPatternDestroy(pattern);
  if (!ok)
    std::fprintf(stderr,
                 "skorvel-assetgen: the IPAGothic font is not installed (fonts-ipafont-gothic)\n");
  return ok;
}

void CloseFonts() {
  // Fonts must be closed before TTF_Quit, and clearing the map keeps FontFor from handing out
  // closed ones.
  for (auto& [key, f] : fonts) TTF_CloseFont(f);
  fonts.clear();
  TTF_Quit();
}

void DrawText(Canvas& c, double x, double y, int size, const std::string& text, const Rgb& colour,
              double alpha, int outline, const Rgb& outlineColour, bool bold) {
  if (outline > 0)
    Stamp(c, FontFor(size, bold, outline), x - outline, y - outline, text, outlineColour, alpha);
  Stamp(c, FontFor(size, bold, 0), x, y, text, colour, alpha);
}

// Measures without any outline; returns 0 when the font or the measurement fails.
int TextWidth(int size, const std::string& text, bool bold) {
  int w = 0, h = 0;
  TTF_Font* f = FontFor(size, bold, 0);
  if (!f || TTF_SizeUTF8(f, text.c_str(), &w, &h) != 0) return 0;
  return w;
}

// ----------------------------------------------------------------------------
// Encoders

namespace {

// With dither spread evenly over 0..1, 100.25 becomes 101 about a quarter of the time, so the
// average survives rounding. The clamp comes before the cast, which is undefined for doubles out
// of range.
uint8_t Quantise(double v, double dither) {
  return static_cast<uint8_t>(Clamp(std::floor(v + dither), 0, 255));
}

// The caller frees the returned surface, which is null on failure. Without alpha, the canvas alpha
// is ignored.
SDL_Surface* ToSurface(const Canvas& c, bool alpha, uint64_t seed) {
  SDL_Surface* s =
      SDL_CreateRGBSurfaceWithFormat(0, c.width, c.height, alpha ? 32 : 24,
                                     alpha ? SDL_PIXELFORMAT_RGBA32 : SDL_PIXELFORMAT_RGB24);
  if (!s) return nullptr;
  Rng rng(seed);
  const int bpp = alpha ? 4 : 3;
  for (int y = 0; y < c.height; ++y) {
    uint8_t* row = static_cast<uint8_t*>(s->pixels) + y * s->pitch;
    for (int x = 0; x < c.width; ++x) {
      const int i = y * c.width + x;
      // One draw serves all three channels, so greys stay grey. It is taken for clear pixels too,
      // so the dither at a position does not depend on the picture.
      const double d = rng.Unit();
      const double a = alpha ? c.a[i] : 1.0;
      // Fully transparent pixels carry black, which keeps the files small and
      // avoids colour fringes when a scaler ever filters the edges.
      const bool clear = alpha && a * 255 < 0.5;
      row[bpp * x + 0] = clear ? 0 : Quantise(c.r[i], d);
      row[bpp * x + 1] = clear ? 0 : Quantise(c.g[i], d);
      row[bpp * x + 2] = clear ? 0 : Quantise(c.b[i], d);
      if (alpha) row[bpp * x + 3] = static_cast<uint8_t>(Clamp(std::floor(a * 255 + 0.5), 0, 255));
    }
  }
  return s;
}

}  // namespace

bool SaveJpeg(const Canvas& c, const std::string& path, uint64_t ditherSeed) {
  SDL_Surface* s = ToSurface(c, false, ditherSeed);
  // A null surface skips the save and counts as failure. SDL_image shares SDL's error text, so the
  // message fits both cases, and SDL_FreeSurface accepts null.
  const bool ok = s && IMG_SaveJPG(s, path.c_str(), 92) == 0;
  if (!ok)
    std::fprintf(stderr, "skorvel-assetgen: cannot write %s: %s\n", path.c_str(), IMG_GetError());
  SDL_FreeSurface(s);
  return ok;
}

bool SavePng(const Canvas& c, const std::string& path, uint64_t ditherSeed) {
  SDL_Surface* s = ToSurface(c, true, ditherSeed);
  const bool ok = s && IMG_SavePNG(s, path.c_str()) == 0;
  if (!ok)
    std::fprintf(stderr, "skorvel-assetgen: cannot write %s: %s\n", path.c_str(), IMG_GetError());
  SDL_FreeSurface(s);
  return ok;
}

}  // namespace assetgen
