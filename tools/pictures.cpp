// The ten pictures. Each is painted for the place where the game draws it:
// the backgrounds keep calm, readable areas under the texts that the screens
// put on them, and the overlays leave the menus' corner clear.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cmath>
#include <cstdio>

#include "tools/canvas.h"

namespace assetgen {
namespace {

constexpr int kW = 640, kH = 480;

// Vertical gradient through colour stops at the given y.
struct Stop {
  double y;
  Rgb c;
};

Rgb GradientAt(const std::vector<Stop>& stops, double y) {
  if (y <= stops.front().y) return stops.front().c;
  for (size_t i = 1; i < stops.size(); ++i) {
    if (y <= stops[i].y) {
      const double t = SmoothStep(stops[i - 1].y, stops[i].y, y);
      return Mix(stops[i - 1].c, stops[i].c, t);
    }
  }
  return stops.back().c;
}

void PaintGradient(Canvas& c, const std::vector<Stop>& stops) {
  c.Each([&](int, int y, const Rgb&) { return GradientAt(stops, y + 0.5); });
}

// Fine grain and a slow cloudy modulation, so no area is a flat fill.
void Texture(Canvas& c, uint32_t seed, double grain, double cloud) {
  c.Each([&](int x, int y, const Rgb& p) {
    const double k =
        1 + grain * (Noise(x, y, 3, 2, seed) - 0.5) + cloud * (Noise(x, y, 180, 4, seed + 7) - 0.5);
    return Scale(p, k);
  });
}

// Soft out-of-focus discs of light, kept inside a region.
void Bokeh(Canvas& c, Rng& rng, int count, double x0, double y0, double x1, double y1,
           const Rgb& colour, double minR, double maxR, double alpha) {
  for (int i = 0; i < count; ++i) {
    const double r = rng.Range(minR, maxR);
    const double x = rng.Range(x0, x1), y = rng.Range(y0, y1);
    const double a = alpha * rng.Range(0.4, 1.0);
    c.Fill(Circle(x, y, r), colour, a, 2.5);
    c.Stroke(Circle(x, y, r - 1), colour, a * 0.8, 1.2);
  }
}

// A wide diagonal band of light, very soft.
void Beam(Canvas& c, double x, double width, double slope, const Rgb& colour, double alpha) {
  c.Fill(
      Polygon({{x, -10}, {x + width, -10}, {x + width + slope * 500, 490}, {x + slope * 500, 490}}),
      colour, alpha, 60);
}

// A cube in a simple oblique view: front face, top face and right face, the
// light from the upper left. Returns nothing; draws with dark edges like the
// game's own cubes.
void Cube(Canvas& c, double x, double y, double s, double d, const Rgb& face, const Rgb& line,
          double alpha) {
  const Rgb top = Mix(face, {255, 255, 255}, 0.35);
  const Rgb side = Scale(face, 0.62);
  const Sdf front = RoundRect(x, y, x + s, y + s, s * 0.06);
  const Sdf topFace = Polygon({{x, y}, {x + d, y - d}, {x + s + d, y - d}, {x + s, y}});
  const Sdf rightFace =
      Polygon({{x + s, y}, {x + s + d, y - d}, {x + s + d, y + s - d}, {x + s, y + s}});
  c.Fill(
      topFace, [&](double px, double) { return Mix(top, face, (px - x) / (s + d) * 0.4); }, alpha);
  c.Fill(
      rightFace,
      [&](double, double py) { return Mix(side, Scale(side, 0.75), (py - y + d) / (s + d)); },
      alpha);
  c.Fill(
      front,
      [&](double px, double py) {
        const double t = ((px - x) + (py - y)) / (2 * s);
        return Mix(Mix(face, {255, 255, 255}, 0.18), Scale(face, 0.82), t);
      },
      alpha);
  // A soft sheen across the upper left of the front face.
  c.Fill(Ellipse(x + s * 0.32, y + s * 0.28, s * 0.26, s * 0.14), {255, 255, 255}, alpha * 0.28,
         s * 0.18);
  const double w = std::max(1.2, s / 24);
  c.Stroke(front, line, alpha, w);
  c.Stroke(topFace, line, alpha * 0.9, w);
  c.Stroke(rightFace, line, alpha * 0.9, w);
}

// A cube drawn as a faint outline only, for background decoration.
void WireCube(Canvas& c, double x, double y, double s, double d, const Rgb& colour, double alpha) {
  c.Stroke(Polygon({{x, y}, {x + s, y}, {x + s, y + s}, {x, y + s}}), colour, alpha, 1.2);
  c.Stroke(Polygon({{x, y}, {x + d, y - d}, {x + s + d, y - d}, {x + s, y}}), colour, alpha, 1.2);
  c.Stroke(Polygon({{x + s, y}, {x + s + d, y - d}, {x + s + d, y + s - d}, {x + s, y + s}}),
           colour, alpha, 1.2);
}

void Stars(Canvas& c, Rng& rng, int count, double y0, double y1, double alpha) {
  for (int i = 0; i < count; ++i) {
    const double x = rng.Range(0, kW), y = rng.Range(y0, y1);
    const double r = rng.Unit() < 0.1 ? rng.Range(1.2, 1.8) : rng.Range(0.5, 1.0);
    const Rgb tint =
        Mix({255, 255, 255}, rng.Unit() < 0.5 ? Rgb{180, 200, 255} : Rgb{255, 220, 190}, 0.5);
    c.Fill(Circle(x, y, r), tint, alpha * rng.Range(0.3, 1.0));
    if (r > 1.1) c.Glow(x, y, 7, 7, tint, 0.25);
  }
}

// ----------------------------------------------------------------------------
// Backgrounds

// Play, setup, pause and game over. The well stands in the middle column and
// must read clearly, so that column is dark and quiet; the HUD columns on both
// sides are mid-toned and muted so that the outlined texts sit well on them.
Canvas PlayBackground() {
  Canvas c(kW, kH, {0, 0, 0}, 1);
  PaintGradient(c, {{0, {92, 96, 130}}, {240, {118, 118, 150}}, {480, {146, 138, 166}}});
  Rng rng(0xB601);
  Beam(c, 40, 90, 0.35, {255, 250, 235}, 0.10);
  Beam(c, 470, 70, 0.3, {255, 250, 235}, 0.08);
  Bokeh(c, rng, 14, 0, 0, 200, 480, {235, 225, 255}, 8, 26, 0.07);
  Bokeh(c, rng, 14, 450, 0, 640, 480, {235, 225, 255}, 8, 26, 0.07);
  // Frosted cards behind the HUD groups.
  const Sdf holdCard = RoundRect(22, 8, 214, 156, 14);
  const Sdf scoreCard = RoundRect(22, 166, 214, 456, 14);
  const Sdf nextCard = RoundRect(446, 8, 628, 466, 14);
  for (const Sdf& card : {holdCard, scoreCard, nextCard}) {
    Sdf shadow = card;
    shadow.distance = [card](double x, double y) { return card(x - 3, y - 4); };
    shadow.x1 += 3;
    shadow.y1 += 4;
    c.Fill(shadow, {20, 18, 40}, 0.22, 12);
  }
  c.Fill(
      holdCard,
      [](double, double y) {
        return Mix({100, 102, 138}, {126, 126, 158}, y / 160);
      },
      0.55);
  c.Fill(
      scoreCard,
      [](double, double y) {
        return Mix({196, 192, 214}, {214, 206, 222}, (y - 166) / 290);
      },
      0.55);
  c.Fill(
      nextCard,
      [](double, double y) {
        return Mix({100, 102, 138}, {204, 198, 216}, y / 470);
      },
      0.5);
  for (const Sdf& card : {holdCard, scoreCard, nextCard})
    c.Stroke(card, {255, 255, 255}, 0.28, 1.2);
  // The well's column: deep blue-violet, darkest where the cubes stand.
  const Sdf column = RoundRect(188, -40, 452, 520, 30);
  c.Fill(
      column,
      [](double x, double y) {
        const double edge = std::fabs(x - 320) / 132;
        return Mix(Mix({22, 24, 46}, {14, 14, 30}, y / 480), {40, 40, 70}, edge * edge * 0.6);
      },
      1.0, 22);
  c.Glow(320, 500, 200, 110, {90, 60, 140}, 0.35);
  c.Glow(320, -20, 180, 70, {80, 100, 160}, 0.22);
  // Thin light rails along the column's sides.
  c.Fill(Capsule({190, 10}, {190, 470}, 0.8), {200, 200, 255}, 0.25);
  c.Fill(Capsule({450, 10}, {450, 470}, 0.8), {200, 200, 255}, 0.25);
  Texture(c, 0xB601, 0.05, 0.10);
  return c;
}

// Title: a dusky sky that opens into a light band where the prompt and the
// menu stand, and darkens again under the author notice.
Canvas TitleBackground() {
  Canvas c(kW, kH, {0, 0, 0}, 1);
  PaintGradient(c, {{0, {30, 34, 78}},
                    {170, {78, 78, 132}},
                    {250, {196, 186, 210}},
                    {330, {214, 200, 212}},
                    {400, {120, 104, 150}},
                    {480, {30, 26, 52}}});
  Rng rng(0xB602);
  Stars(c, rng, 70, 0, 150, 0.7);
  c.Glow(340, 285, 380, 110, {255, 236, 220}, 0.45);
  Beam(c, 230, 60, -0.25, {255, 245, 230}, 0.10);
  Beam(c, 380, 40, 0.3, {255, 245, 230}, 0.08);
  // Faint cubes drifting at the edges: the game's own motif.
  const struct {
    double x, y, s, a;
  } wire[] = {{24, 214, 46, 0.20},  {62, 300, 30, 0.16},  {20, 360, 22, 0.14}, {560, 214, 40, 0.18},
              {590, 300, 26, 0.15}, {524, 350, 20, 0.12}, {110, 176, 18, 0.12}};
  for (const auto& w : wire) WireCube(c, w.x, w.y, w.s, w.s * 0.35, {255, 255, 255}, w.a);
  Cube(c, 36, 392, 26, 9, {150, 120, 190}, {80, 60, 110}, 0.45);
  Cube(c, 574, 392, 20, 7, {120, 160, 190}, {60, 90, 110}, 0.45);
  Bokeh(c, rng, 10, 0, 180, 640, 380, {255, 255, 255}, 6, 20, 0.08);
  // A dark ground under the notice.
  c.Fill(
      Polygon({{-10, 428}, {160, 412}, {330, 420}, {480, 408}, {650, 422}, {650, 490}, {-10, 490}}),
      {24, 20, 42}, 0.55, 18);
  Texture(c, 0xB602, 0.05, 0.12);
  return c;
}

// Ending: a quiet night. The credits stand on the dark upper left; the light
// is kept to the right and the foot is dark for the music line.
Canvas EndingBackground() {
  Canvas c(kW, kH, {0, 0, 0}, 1);
  PaintGradient(c,
                {{0, {8, 10, 30}}, {240, {22, 22, 56}}, {380, {48, 36, 84}}, {480, {20, 16, 38}}});
  Rng rng(0xB600);
  Stars(c, rng, 160, 0, 400, 0.9);
  // An aurora ribbon low in the sky, under the credits.
  for (int i = 0; i < 5; ++i) {
    const double y = 300 + i * 6;
    c.Fill(Polygon({{-20, y + 30},
                    {200, y - 10},
                    {420, y + 20},
                    {660, y - 40},
                    {660, y + 10},
                    {420, y + 60},
                    {200, y + 30},
                    {-20, y + 70}}),
           Mix({60, 200, 170}, {150, 90, 220}, i / 4.0), 0.06, 40);
  }
  // The moon, well away from the texts.
  c.Glow(560, 92, 150, 150, {150, 160, 220}, 0.35);
  c.Fill(
      Circle(560, 92, 30),
      [](double x, double y) {
        return Mix({250, 246, 230}, {214, 210, 200}, (x + y - 622) / 60);
      },
      1.0);
  c.Fill(Circle(571, 86, 27), {18, 18, 46}, 0.18, 6);
  // Layered hills.
  c.Fill(Polygon({{-10, 420},
                  {90, 392},
                  {210, 408},
                  {340, 380},
                  {470, 404},
                  {560, 386},
                  {650, 400},
                  {650, 490},
                  {-10, 490}}),
         {34, 26, 60}, 1.0, 3);
  c.Fill(Polygon({{-10, 446},
                  {120, 430},
                  {260, 446},
                  {420, 424},
                  {560, 440},
                  {650, 428},
                  {650, 490},
                  {-10, 490}}),
         {18, 14, 34}, 1.0, 3);
  Texture(c, 0xB600, 0.04, 0.10);
  return c;
}

// Never drawn by the game, yet a finished picture: a warm dusk with cubes
// floating in it.
Canvas SpareBackground() {
  Canvas c(kW, kH, {0, 0, 0}, 1);
  PaintGradient(
      c, {{0, {40, 44, 96}}, {200, {180, 110, 130}}, {330, {246, 180, 120}}, {480, {90, 50, 70}}});
  Rng rng(0xB603);
  c.Glow(320, 330, 260, 120, {255, 220, 170}, 0.6);
  Stars(c, rng, 50, 0, 120, 0.6);
  const Rgb faces[] = {{100, 240, 240}, {240, 240, 100}, {100, 240, 100}, {240, 100, 100},
                       {100, 100, 240}, {240, 150, 50},  {240, 100, 240}};
  const Rgb lines[] = {{50, 150, 150}, {150, 150, 50}, {50, 150, 50}, {150, 50, 50},
                       {50, 50, 150},  {150, 50, 50},  {150, 50, 150}};
  for (int i = 0; i < 7; ++i) {
    const double s = rng.Range(26, 52);
    Cube(c, 40 + i * 84 + rng.Range(-10, 10), rng.Range(80, 330), s, s * 0.3, faces[i], lines[i],
         0.85);
  }
  c.Fill(Polygon({{-10, 420}, {640, 400}, {650, 490}, {-10, 490}}), {50, 30, 50}, 0.8, 20);
  Texture(c, 0xB603, 0.05, 0.12);
  return c;
}

// Controls: a light, cool backdrop for the two control pictures; the menu
// corner at the upper left is mid-light and plain.
Canvas ControlsBackground() {
  Canvas c(kW, kH, {0, 0, 0}, 1);
  PaintGradient(c, {{0, {176, 186, 204}}, {200, {150, 160, 186}}, {480, {104, 110, 146}}});
  Rng rng(0xB604);
  Beam(c, 300, 120, 0.4, {255, 255, 250}, 0.14);
  for (int i = 0; i < 9; ++i) {
    const double x = rng.Range(380, 620), y = rng.Range(180, 460), s = rng.Range(18, 60);
    c.Fill(Polygon({{x, y - s}, {x + s, y}, {x, y + s}, {x - s, y}}), {255, 255, 255},
           rng.Range(0.04, 0.09), 3);
  }
  Bokeh(c, rng, 12, 0, 170, 640, 480, {255, 255, 255}, 6, 22, 0.07);
  Texture(c, 0xB604, 0.05, 0.10);
  return c;
}

// ----------------------------------------------------------------------------
// Small pictures

// The menu cursor: a rounded pointer aimed at the label on its right.
Canvas CursorPicture() {
  Canvas c(30, 24, {0, 0, 0}, 0);
  const Sdf shape = Polygon({{4, 3}, {27, 12}, {4, 21}, {9, 12}});
  Sdf shadow = shape;
  shadow.distance = [shape](double x, double y) { return shape(x - 1.5, y - 1.5); };
  shadow.x1 += 2;
  shadow.y1 += 2;
  c.Fill(shadow, {0, 0, 0}, 0.35, 2.5);
  c.Fill(
      shape,
      [](double, double y) {
        return Mix({255, 228, 140}, {232, 132, 52}, (y - 3) / 18);
      },
      1.0);
  c.Fill(Polygon({{6, 5}, {22, 11.5}, {9.5, 11.5}}), {255, 255, 230}, 0.45);
  c.Stroke(shape, {84, 44, 20}, 0.95, 1.3);
  return c;
}

// The tee piece of the title: four cubes in the purple of its kind.
Canvas PieceTPicture() {
  Canvas c(150, 110, {0, 0, 0}, 0);
  const double s = 40, d = 12, x0 = 8, y0 = 56;
  const Rgb face{240, 100, 240}, line{150, 50, 150};
  c.Fill(Ellipse(75, 100, 64, 7), {30, 10, 40}, 0.35, 8);
  for (int i = 0; i < 3; ++i) Cube(c, x0 + s * i, y0, s, d, face, line, 1.0);
  Cube(c, x0 + s, y0 - s, s, d, face, line, 1.0);
  return c;
}

// The camera badge shown while the camera follows the piece.
Canvas CameraIconPicture() {
  Canvas c(48, 40, {0, 0, 0}, 1);
  c.Each([](int x, int y, const Rgb&) { return Mix({58, 70, 110}, {26, 28, 52}, (x + y) / 86.0); });
  c.Stroke(RoundRect(0.5, 0.5, 47.5, 39.5, 6), {150, 170, 230}, 0.8, 1.2);
  const Rgb light{232, 236, 246};
  c.Fill(
      Union(RoundRect(8, 13, 40, 33, 4), RoundRect(15, 9, 26, 16, 2)),
      [&](double, double y) {
        return Mix(light, {176, 184, 206}, (y - 9) / 24);
      },
      1.0);
  c.Fill(Circle(24, 23, 7.5), {30, 34, 58}, 1.0);
  c.Fill(
      Circle(24, 23, 5),
      [](double x, double y) {
        return Mix({90, 140, 220}, {30, 50, 110}, (x + y - 40) / 12);
      },
      1.0);
  c.Fill(Circle(22, 21, 1.6), {255, 255, 255}, 0.9);
  c.Fill(Circle(35, 17, 1.8), {240, 90, 90}, 1.0);
  return c;
}

// ----------------------------------------------------------------------------
// The two control pictures, drawn over the controls background with the menu
// on top: the corner (60..360, 20..160) is left clear for it.

const Rgb kText{232, 234, 242};
const Rgb kDim{150, 154, 172};
const Rgb kMove{90, 206, 214}, kDrop{110, 170, 250}, kTurnCw{244, 190, 80}, kTurnCcw{250, 150, 80},
    kHold{130, 214, 120}, kCamera{196, 146, 244}, kPause{244, 130, 172}, kGrid{150, 200, 255},
    kWindow{222, 222, 150}, kQuit{240, 104, 94};

void Card(Canvas& c, double x0, double y0, double x1, double y1) {
  const Sdf card = RoundRect(x0, y0, x1, y1, 14);
  Sdf shadow = card;
  shadow.distance = [card](double x, double y) { return card(x - 3, y - 5); };
  shadow.x1 += 3;
  shadow.y1 += 5;
  c.Fill(shadow, {0, 0, 20}, 0.30, 14);
  c.Fill(
      card,
      [&](double, double y) {
        return Mix({30, 34, 60}, {18, 20, 38}, (y - y0) / (y1 - y0));
      },
      0.86);
  c.Stroke(card, {200, 210, 255}, 0.35, 1.2);
}

// A coloured chip with a key name, then the action in plain text.
void LegendLine(Canvas& c, double x, double y, const std::string& key, const Rgb& colour,
                const std::string& action, double keyWidth) {
  c.Fill(
      RoundRect(x, y + 1, x + keyWidth, y + 20, 5),
      [&](double, double py) {
        return Mix(Mix(colour, {255, 255, 255}, 0.25), Scale(colour, 0.8), (py - y) / 20);
      },
      1.0);
  const int w = TextWidth(14, key, true);
  DrawText(c, x + (keyWidth - w) / 2, y + 3, 14, key, {24, 24, 36}, 1.0, 0, {0, 0, 0}, true);
  DrawText(c, x + keyWidth + 8, y + 1, 16, action, kText, 1.0);
}

struct KeyCap {
  double col, row, width;  // in key units
  std::string label;
  Rgb colour;  // black = not used by the game
};

void DrawKeyboard(Canvas& c, double ox, double oy, double u) {
  std::vector<KeyCap> keys;
  const Rgb none{0, 0, 0};
  auto row = [&](int r, double col, std::initializer_list<const char*> labels, double width = 1) {
    for (const char* l : labels) {
      keys.push_back({col, static_cast<double>(r), width, l, none});
      col += width;
    }
  };
  keys.push_back({0, 0, 1, "Esc", kQuit});
  row(0, 2, {"F1", "F2", "F3", "F4"});
  row(0, 6.5, {"F5", "F6", "F7", "F8"});
  row(0, 11, {"F9", "F10", "F11", "F12"});
  row(1, 0, {"`", "1", "2", "3", "4", "5", "6", "7", "8", "9", "0", "-", "="});
  keys.push_back({13, 1, 2, "Backspace", kTurnCw});
  keys.push_back({0, 2, 1.5, "Tab", kWindow});
  row(2, 1.5, {"Q", "W", "E", "R", "T", "Y", "U", "I", "O", "P", "[", "]"});
  row(2, 13.5, {"|"}, 1.5);
  row(3, 0, {"Caps"}, 1.75);
  row(3, 1.75, {"A", "S", "D", "F"});
  keys.push_back({5.75, 3, 1, "G", kGrid});
  row(3, 6.75, {"H", "J", "K", "L", ";", "'"});
  keys.push_back({12.75, 3, 2.25, "Enter", kPause});
  keys.push_back({0, 4, 2.25, "Shift", kCamera});
  keys.push_back({2.25, 4, 1, "Z", kTurnCcw});
  keys.push_back({3.25, 4, 1, "X", kTurnCw});
  row(4, 4.25, {"C", "V", "B", "N", "M", ",", ".", "/"});
  row(4, 12.25, {"Shift"}, 2.75);
  row(5, 0, {"Ctrl", "", "Alt"}, 1.25);
  keys.push_back({3.75, 5, 6.25, "Space", kHold});
  row(5, 10, {"Alt", "", "", "Ctrl"}, 1.25);
  keys.push_back({16.5, 4, 1, "↑", kDrop});
  keys.push_back({15.5, 5, 1, "←", kMove});
  keys.push_back({16.5, 5, 1, "↓", kDrop});
  keys.push_back({17.5, 5, 1, "→", kMove});

  for (const KeyCap& k : keys) {
    const double x = ox + k.col * u, y = oy + k.row * u + (k.row > 0 ? u * 0.25 : 0);
    const double x1 = x + k.width * u - 3, y1 = y + u - 3;
    const bool used = k.colour.r + k.colour.g + k.colour.b > 0;
    const Sdf cap = RoundRect(x, y, x1, y1, 4);
    if (used) {
      c.Glow((x + x1) / 2, (y + y1) / 2, (x1 - x) / 2 + 10, (y1 - y) / 2 + 10, k.colour, 0.35);
      c.Fill(
          cap,
          [&](double, double py) {
            return Mix(Mix(k.colour, {255, 255, 255}, 0.3), Scale(k.colour, 0.78), (py - y) / u);
          },
          1.0);
    } else {
      c.Fill(
          cap,
          [&](double, double py) {
            return Mix({70, 74, 98}, {50, 52, 74}, (py - y) / u);
          },
          1.0);
    }
    c.Stroke(cap, used ? Scale(k.colour, 0.45) : Rgb{96, 100, 130}, 0.9, 1.0);
    if (k.label.empty()) continue;
    const bool arrow = k.label.size() > 2 && static_cast<unsigned char>(k.label[0]) >= 0x80;
    const int size = arrow ? 16 : (k.label.size() > 1 ? 10 : 13);
    const int w = TextWidth(size, k.label, used);
    DrawText(c, (x + x1) / 2 - w / 2.0, (y + y1) / 2 - size / 2.0 - 1, size, k.label,
             used ? Rgb{24, 24, 36} : kDim, 1.0, 0, {0, 0, 0}, used);
  }
}

Canvas KeyboardPicture() {
  Canvas c(kW, kH, {0, 0, 0}, 0);
  Card(c, 376, 14, 626, 164);
  DrawText(c, 394, 24, 20, "KEYBOARD", kText, 1.0, 1, {0, 0, 0}, true);
  LegendLine(c, 394, 56, "Enter", kPause, "pause", 56);
  LegendLine(c, 394, 82, "Tab", kWindow, "window / full screen", 56);
  LegendLine(c, 394, 108, "G", kGrid, "grid on / off", 56);
  LegendLine(c, 394, 134, "Esc", kQuit, "quit the game", 56);

  Card(c, 14, 172, 626, 468);
  DrawKeyboard(c, 62, 184, 28);
  const double ly = 368;
  LegendLine(c, 36, ly, "← →", kMove, "move left / right", 70);
  LegendLine(c, 36, ly + 24, "↑", kDrop, "hard drop", 70);
  LegendLine(c, 36, ly + 48, "↓", kDrop, "soft drop", 70);
  LegendLine(c, 36, ly + 72, "L Shift", kCamera, "camera follows piece", 70);
  LegendLine(c, 330, ly, "X", kTurnCw, "turn clockwise", 96);
  LegendLine(c, 330, ly + 24, "Backspace", kTurnCw, "turn clockwise", 96);
  LegendLine(c, 330, ly + 48, "Z", kTurnCcw, "turn counter-clockwise", 96);
  LegendLine(c, 330, ly + 72, "Space", kHold, "hold", 96);
  return c;
}

void Callout(Canvas& c, Vec2 from, Vec2 to, const Rgb& colour) {
  c.Fill(Capsule(from, to, 0.9), colour, 0.9);
  c.Fill(Circle(from.x, from.y, 3), colour, 1.0);
}

Canvas ControllerPicture() {
  Canvas c(kW, kH, {0, 0, 0}, 0);
  Card(c, 376, 14, 626, 164);
  DrawText(c, 394, 24, 20, "JOY PAD", kText, 1.0, 1, {0, 0, 0}, true);
  DrawText(c, 394, 56, 15, "Keyboard only:", kDim, 1.0);
  LegendLine(c, 394, 80, "G", kGrid, "grid on / off", 52);
  LegendLine(c, 394, 106, "Tab", kWindow, "window / full screen", 52);
  LegendLine(c, 394, 132, "Esc", kQuit, "quit the game", 52);

  Card(c, 14, 172, 626, 468);
  const double cx = 320;
  // Body with its two grips.
  const Sdf body = Union(
      Union(RoundRect(cx - 92, 236, cx + 92, 336, 44), Capsule({cx - 62, 300}, {cx - 78, 392}, 34)),
      Capsule({cx + 62, 300}, {cx + 78, 392}, 34));
  // Shoulders first, so the body covers their lower edges.
  const Sdf lShoulder = RoundRect(cx - 88, 218, cx - 30, 246, 10);
  const Sdf rShoulder = RoundRect(cx + 30, 218, cx + 88, 246, 10);
  c.Fill(lShoulder, kHold, 1.0);
  c.Fill(rShoulder, kCamera, 1.0);
  c.Stroke(lShoulder, Scale(kHold, 0.4), 1.0, 1.2);
  c.Stroke(rShoulder, Scale(kCamera, 0.4), 1.0, 1.2);
  DrawText(c, cx - 66, 220, 13, "L", {24, 24, 36}, 1.0, 0, {0, 0, 0}, true);
  DrawText(c, cx + 56, 220, 13, "R", {24, 24, 36}, 1.0, 0, {0, 0, 0}, true);
  c.Fill(
      body,
      [&](double x, double y) {
        return Mix({112, 118, 150}, {58, 62, 86}, (y - 236 + std::fabs(x - cx) * 0.3) / 170);
      },
      1.0);
  c.Stroke(body, {190, 196, 230}, 0.7, 1.4);
  // D-pad.
  const double dx = cx - 50, dy = 282;
  const Sdf cross = Union(RoundRect(dx - 27, dy - 9, dx + 27, dy + 9, 3),
                          RoundRect(dx - 9, dy - 27, dx + 9, dy + 27, 3));
  c.Fill(cross, {36, 38, 56}, 1.0);
  c.Fill(Polygon({{dx - 24, dy}, {dx - 15, dy - 6}, {dx - 15, dy + 6}}), kMove, 1.0);
  c.Fill(Polygon({{dx + 24, dy}, {dx + 15, dy - 6}, {dx + 15, dy + 6}}), kMove, 1.0);
  c.Fill(Polygon({{dx, dy - 24}, {dx - 6, dy - 15}, {dx + 6, dy - 15}}), kDrop, 1.0);
  c.Fill(Polygon({{dx, dy + 24}, {dx - 6, dy + 15}, {dx + 6, dy + 15}}), kDrop, 1.0);
  // Sticks.
  c.Fill(Circle(cx - 24, 332, 17), {30, 32, 48}, 1.0);
  c.Fill(
      Circle(cx - 24, 332, 12),
      [](double x, double y) {
        return Mix({120, 124, 150}, {60, 62, 84}, (x + y - 580) / 24);
      },
      1.0);
  c.Fill(Circle(cx + 24, 332, 17), {30, 32, 48}, 1.0);
  c.Fill(Circle(cx + 24, 332, 12), {70, 72, 94}, 1.0);
  // Face buttons: B east and A south are the ones that play.
  const double bx = cx + 50, by = 282;
  const struct {
    double x, y;
    const char* label;
    Rgb colour;
  } face[] = {{bx, by - 22, "Y", {0, 0, 0}},
              {bx - 22, by, "X", {0, 0, 0}},
              {bx + 22, by, "B", kTurnCw},
              {bx, by + 22, "A", kTurnCcw}};
  for (const auto& f : face) {
    const bool used = f.colour.r > 0;
    c.Fill(Circle(f.x, f.y, 11), used ? f.colour : Rgb{64, 66, 90}, 1.0);
    c.Stroke(Circle(f.x, f.y, 11), {20, 20, 30}, 0.8, 1.2);
    const int w = TextWidth(13, f.label, true);
    DrawText(c, f.x - w / 2.0, f.y - 8, 13, f.label, used ? Rgb{24, 24, 36} : kDim, 1.0, 0,
             {0, 0, 0}, true);
  }
  // Start (used) and Back (not).
  c.Fill(RoundRect(cx + 6, 262, cx + 24, 270, 4), kPause, 1.0);
  c.Fill(RoundRect(cx - 24, 262, cx - 6, 270, 4), {64, 66, 90}, 1.0);

  // Callouts, left column.
  Callout(c, {cx - 70, 226}, {150, 194}, kHold);
  DrawText(c, 30, 184, 15, "L shoulder (6)", kHold, 1.0, 0, {0, 0, 0}, true);
  DrawText(c, 30, 203, 15, "hold", kText, 1.0);
  Callout(c, {dx - 27, dy}, {150, 258}, kMove);
  DrawText(c, 30, 250, 15, "D-pad or stick", kMove, 1.0, 0, {0, 0, 0}, true);
  DrawText(c, 30, 277, 15, "← →  move left / right", kText, 1.0);
  DrawText(c, 30, 296, 15, "↑  hard drop", kText, 1.0);
  DrawText(c, 30, 315, 15, "↓  soft drop", kText, 1.0);
  // Right column.
  Callout(c, {cx + 70, 226}, {432, 194}, kCamera);
  DrawText(c, 440, 184, 15, "R shoulder (7)", kCamera, 1.0, 0, {0, 0, 0}, true);
  DrawText(c, 440, 203, 15, "camera follow", kText, 1.0);
  Callout(c, {cx + 15, 262}, {cx + 15, 204}, kPause);
  DrawText(c, 262, 184, 15, "START (8): pause", kPause, 1.0, 0, {0, 0, 0}, true);
  Callout(c, {bx + 33, by}, {432, 260}, kTurnCw);
  DrawText(c, 440, 250, 15, "B (1)", kTurnCw, 1.0, 0, {0, 0, 0}, true);
  DrawText(c, 440, 269, 15, "turn clockwise", kText, 1.0);
  Callout(c, {bx + 8, by + 30}, {432, 326}, kTurnCcw);
  DrawText(c, 440, 316, 15, "A (2)", kTurnCcw, 1.0, 0, {0, 0, 0}, true);
  DrawText(c, 440, 335, 15, "turn counter-clockwise", kText, 1.0);

  DrawText(c, 34, 430, 15, "In the menus: A chooses, B goes back.", kDim, 1.0);
  return c;
}

}  // namespace

bool WritePictures(const std::string& graphicDir) {
  if (!OpenFonts()) return false;
  const std::string d = graphicDir + "/";
  const bool ok = SaveJpeg(EndingBackground(), d + "bg00.jpg", 0xD000) &&
                  SaveJpeg(PlayBackground(), d + "bg01.jpg", 0xD001) &&
                  SaveJpeg(TitleBackground(), d + "bg02.jpg", 0xD002) &&
                  SaveJpeg(SpareBackground(), d + "bg03.jpg", 0xD003) &&
                  SaveJpeg(ControlsBackground(), d + "bg04.jpg", 0xD004) &&
                  SavePng(CursorPicture(), d + "cursor.png", 0xD005) &&
                  SavePng(PieceTPicture(), d + "pieceT.png", 0xD006) &&
                  SavePng(ControllerPicture(), d + "controller.png", 0xD007) &&
                  SavePng(KeyboardPicture(), d + "keyBoard.png", 0xD008) &&
                  SaveJpeg(CameraIconPicture(), d + "cameraIcon.jpg", 0xD009);
  CloseFonts();
  return ok;
}

}  // namespace assetgen
