// A floating-point RGBA canvas with soft, anti-aliased drawing, for painting
// the game's pictures. Colours are 0..255 per channel, alpha 0..1, straight
// (not premultiplied). Shapes are given as signed distance functions so that
// every edge gets one pixel of smooth coverage.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "tools/assetgen.h"

namespace assetgen {

struct Rgb {
  double r, g, b;
};

Rgb Mix(const Rgb& a, const Rgb& b, double t);
Rgb Scale(const Rgb& c, double k);

struct Vec2 {
  double x, y;
};

// A shape: signed distance from (x, y) to its edge (negative inside), and a
// box outside of which it is surely empty, so fills need not visit every pixel.
struct Sdf {
  std::function<double(double x, double y)> distance;
  double x0, y0, x1, y1;
  double operator()(double x, double y) const { return distance(x, y); }
};
using Paint = std::function<Rgb(double x, double y)>;

Sdf Circle(double cx, double cy, double radius);
Sdf Ellipse(double cx, double cy, double rx, double ry);
Sdf RoundRect(double x0, double y0, double x1, double y1, double radius);
Sdf Capsule(Vec2 a, Vec2 b, double radius);
Sdf Polygon(std::vector<Vec2> points);
Sdf Union(Sdf a, Sdf b);
Sdf Subtract(Sdf a, Sdf b);

struct Canvas {
  int width, height;
  std::vector<double> r, g, b, a;

  Canvas(int w, int h, Rgb fill, double alpha);

  // Blends colour over pixel (x, y) with coverage `alpha`.
  void Blend(int x, int y, const Rgb& c, double alpha);

  // Paints every pixel inside the shape, `softness` pixels of feather at the
  // edge (1 is a crisp anti-aliased edge; more gives a glow or a shadow).
  void Fill(const Sdf& shape, const Paint& paint, double alpha, double softness = 1.0);
  void Fill(const Sdf& shape, const Rgb& colour, double alpha, double softness = 1.0);
  // Outline of the shape `width` pixels wide, centred on its edge.
  void Stroke(const Sdf& shape, const Rgb& colour, double alpha, double lineWidth);

  // Applies f to every pixel's colour, in place.
  void Each(const std::function<Rgb(int x, int y, const Rgb& c)>& f);

  // Adds light that falls off smoothly from a centre (screen blend, so it
  // lightens without clipping hard).
  void Glow(double cx, double cy, double rx, double ry, const Rgb& colour, double strength);
};

// Smooth value noise in 0..1 with `octaves` halving octaves of period `cell`.
double Noise(double x, double y, double cell, int octaves, uint32_t seed);

// Text through SDL2_ttf with the IPAGothic face.
bool OpenFonts();
void CloseFonts();
// Draws UTF-8 text with its top-left at (x, y); an outline of `outline`
// pixels in outlineColour is drawn under it when outline > 0.
void DrawText(Canvas& c, double x, double y, int size, const std::string& text, const Rgb& colour,
              double alpha, int outline = 0, const Rgb& outlineColour = {0, 0, 0},
              bool bold = false);
int TextWidth(int size, const std::string& text, bool bold = false);

// Encoders. Both add a fixed-seed dither before quantising so that gradients
// do not band.
bool SaveJpeg(const Canvas& c, const std::string& path, uint64_t ditherSeed);
bool SavePng(const Canvas& c, const std::string& path, uint64_t ditherSeed);

}  // namespace assetgen
