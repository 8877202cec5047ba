// The ten sound effects, synthesized sample by sample.
//
// The game stands still while bachi, chu1, gasa and pikoon play (they are
// played in waiting mode), so those four are kept short: a lock must not feel
// like a hitch. Every effect fades in over a few samples and out at its end so
// that it starts and stops on zero without a click.
#include <cmath>
#include <cstdio>
#include <functional>

#include "tools/assetgen.h"

namespace assetgen {
namespace {

constexpr int kRate = 44100;
using Samples = std::vector<double>;

Samples Silence(double seconds) { return Samples(static_cast<size_t>(seconds * kRate), 0.0); }

// Attack then exponential decay; tau in seconds.
double Pluck(double t, double attack, double tau) {
  if (t < 0) return 0;
  if (t < attack) return t / attack;
  return Exp(-(t - attack) / tau);
}

// A bell-like tone: the fundamental, a soft octave and an inharmonic partial
// that dies away faster, which is what makes it ring rather than beep.
void AddBell(Samples& s, double start, double freq, double gain, double tau) {
  for (size_t i = static_cast<size_t>(start * kRate); i < s.size(); ++i) {
    const double t = static_cast<double>(i) / kRate - start;
    const double w = 2 * kPi * freq * t;
    const double v = Sine(w) + 0.25 * Sine(2 * w) * Exp(-t / (tau * 0.5)) +
                     0.18 * Sine(2.76 * w) * Exp(-t / (tau * 0.25));
    s[i] += gain * v * Pluck(t, 0.002, tau);
  }
}

// A soft square-ish tone (odd partials rolled off) for the plainer effects.
void AddSoftSquare(Samples& s, double start, double length, double freq, double gain, double tau) {
  const size_t end = std::min(s.size(), static_cast<size_t>((start + length) * kRate));
  for (size_t i = static_cast<size_t>(start * kRate); i < end; ++i) {
    const double t = static_cast<double>(i) / kRate - start;
    const double w = 2 * kPi * freq * t;
    const double v = Sine(w) + Sine(3 * w) / 5 + Sine(5 * w) / 14;
    const double release = SmoothStep(length, length - 0.015, t);
    s[i] += gain * v * Pluck(t, 0.004, tau) * release;
  }
}

// A sine whose frequency follows freqAt(t); the phase is integrated so that
// sweeps stay smooth.
void AddSweep(Samples& s, double start, double length, const std::function<double(double)>& freqAt,
              double gain, const std::function<double(double)>& envAt) {
  double phase = 0;
  const size_t end = std::min(s.size(), static_cast<size_t>((start + length) * kRate));
  for (size_t i = static_cast<size_t>(start * kRate); i < end; ++i) {
    const double t = static_cast<double>(i) / kRate - start;
    phase += 2 * kPi * freqAt(t) / kRate;
    s[i] += gain * envAt(t) * (Sine(phase) + 0.15 * Sine(2 * phase));
  }
}

// RBJ band-pass biquad over white noise, shaped by envAt.
void AddNoise(Samples& s, Rng& rng, double start, double length, double centre, double q,
              double gain, const std::function<double(double)>& envAt) {
  const double w0 = 2 * kPi * centre / kRate;
  const double alpha = Sine(w0) / (2 * q);
  const double a0 = 1 + alpha;
  const double b0 = alpha / a0, b2 = -alpha / a0;
  const double a1 = -2 * Cosine(w0) / a0, a2 = (1 - alpha) / a0;
  double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  const size_t end = std::min(s.size(), static_cast<size_t>((start + length) * kRate));
  for (size_t i = static_cast<size_t>(start * kRate); i < end; ++i) {
    const double t = static_cast<double>(i) / kRate - start;
    const double x = rng.Range(-1, 1);
    const double y = b0 * x + b2 * x2 - a1 * y1 - a2 * y2;
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    s[i] += gain * envAt(t) * y;
  }
}

// A small Schroeder room: four damped combs into two all-passes. Short
// delays, because the effects are short and the room should only add air.
void AddReverb(Samples& s, double wet) {
  const int combDelay[4] = {1116, 1188, 1277, 1356};
  const int allDelay[2] = {556, 441};
  Samples out(s.size(), 0.0);
  for (int c = 0; c < 4; ++c) {
    Samples buf(combDelay[c], 0.0);
    double low = 0;
    size_t pos = 0;
    for (size_t i = 0; i < s.size(); ++i) {
      const double y = buf[pos];
      low = y * 0.75 + low * 0.25;
      buf[pos] = s[i] + low * 0.72;
      pos = (pos + 1) % buf.size();
      out[i] += y / 4;
    }
  }
  for (int a = 0; a < 2; ++a) {
    Samples buf(allDelay[a], 0.0);
    size_t pos = 0;
    for (size_t i = 0; i < out.size(); ++i) {
      const double b = buf[pos];
      const double y = -out[i] + b;
      buf[pos] = out[i] + b * 0.5;
      pos = (pos + 1) % buf.size();
      out[i] = y;
    }
  }
  for (size_t i = 0; i < s.size(); ++i) s[i] += wet * out[i];
}

// Fades both ends to exactly zero, scales the loudest sample to peak and
// writes a 16-bit mono WAV.
bool WriteWav(const std::string& path, Samples s, double peak) {
  const size_t n = s.size();
  const size_t fadeIn = kRate / 500;                           // 2 ms
  const size_t fadeOut = std::min(n / 4, size_t{kRate / 40});  // up to 25 ms
  for (size_t i = 0; i < fadeIn && i < n; ++i) s[i] *= 0.5 - 0.5 * Cosine(kPi * i / fadeIn);
  for (size_t i = 0; i < fadeOut; ++i) s[n - 1 - i] *= 0.5 - 0.5 * Cosine(kPi * i / fadeOut);
  double loudest = 0;
  for (double v : s) loudest = std::max(loudest, std::fabs(v));
  const double scale = loudest > 0 ? peak * 32767 / loudest : 0;

  std::vector<uint8_t> b;
  auto put32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  auto put16 = [&](uint16_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
  };
  auto tag = [&](const char* t) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(t[i]));
  };
  const uint32_t dataBytes = static_cast<uint32_t>(n * 2);
  tag("RIFF");
  put32(36 + dataBytes);
  tag("WAVE");
  tag("fmt ");
  put32(16);
  put16(1);
  put16(1);
  put32(kRate);
  put32(kRate * 2);
  put16(2);
  put16(16);
  tag("data");
  put32(dataBytes);
  for (double v : s) {
    const double q = std::floor(v * scale + 0.5);
    put16(static_cast<uint16_t>(static_cast<int16_t>(Clamp(q, -32767, 32767))));
  }
  return WriteBytes(path, b);
}

// Menu cursor: a short, soft tick that can repeat quickly without tiring.
Samples Cursor() {
  Samples s = Silence(0.09);
  AddBell(s, 0, 1760, 1.0, 0.022);
  AddBell(s, 0, 2637, 0.3, 0.012);
  AddReverb(s, 0.12);
  return s;
}

// Confirm: two rising bell notes, a fifth apart.
Samples Decide() {
  Samples s = Silence(0.42);
  AddBell(s, 0, 1046.5, 0.8, 0.07);
  AddBell(s, 0.065, 1568.0, 1.0, 0.10);
  AddReverb(s, 0.25);
  return s;
}

// Cancel: the same idea falling, duller.
Samples Cancel() {
  Samples s = Silence(0.32);
  AddSoftSquare(s, 0, 0.07, 784.0, 0.7, 0.05);
  AddSoftSquare(s, 0.07, 0.22, 523.3, 0.8, 0.07);
  AddReverb(s, 0.2);
  return s;
}

// Game start (and the end of a game): a rising arpeggio over a shimmer that
// settles on a ringing chord.
Samples Start() {
  Samples s = Silence(1.3);
  Rng rng(0x5747);
  const double notes[5] = {523.3, 659.3, 784.0, 1046.5, 1318.5};
  for (int i = 0; i < 5; ++i)
    AddBell(s, 0.07 * i, notes[i], i == 4 ? 0.9 : 0.6, i >= 3 ? 0.28 : 0.16);
  AddBell(s, 0.35, 523.3, 0.35, 0.35);
  AddBell(s, 0.35, 784.0, 0.3, 0.35);
  AddNoise(s, rng, 0, 0.9, 7000, 1.2, 0.25,
           [](double t) { return SmoothStep(0, 0.3, t) * Exp(-t / 0.18); });
  AddReverb(s, 0.3);
  return s;
}

// A successful turn: a short pop falling in pitch.
Samples Po2() {
  Samples s = Silence(0.1);
  AddSweep(
      s, 0, 0.1, [](double t) { return 620 + 900 * Exp(-t / 0.012); }, 1.0,
      [](double t) { return Pluck(t, 0.0015, 0.028); });
  AddReverb(s, 0.1);
  return s;
}

// Hold, pause and the toggles: a dry rustle in two strokes ("ga-sa").
Samples Gasa() {
  Samples s = Silence(0.13);
  Rng rng(0x6A5A);
  AddNoise(s, rng, 0, 0.06, 2400, 0.9, 1.0, [](double t) { return Pluck(t, 0.002, 0.014); });
  AddNoise(s, rng, 0.038, 0.092, 5200, 0.8, 1.1, [](double t) { return Pluck(t, 0.004, 0.025); });
  AddReverb(s, 0.08);
  return s;
}

// A piece locks: a snap with a little woody body under it.
Samples Bachi() {
  Samples s = Silence(0.1);
  Rng rng(0xBAC1);
  AddNoise(s, rng, 0, 0.03, 3800, 0.7, 1.4, [](double t) { return Pluck(t, 0.0005, 0.005); });
  AddSweep(
      s, 0, 0.1, [](double t) { return 110 + 140 * Exp(-t / 0.02); }, 0.9,
      [](double t) { return Pluck(t, 0.001, 0.025); });
  AddBell(s, 0, 920, 0.25, 0.012);
  return s;
}

// Rows cleared: a bright upward sweep with a sparkle on top.
Samples Chu1() {
  Samples s = Silence(0.23);
  Rng rng(0xC401);
  AddSweep(
      s, 0, 0.23, [](double t) { return 520 * Exp(t / 0.11); }, 0.9,
      [](double t) { return SmoothStep(0, 0.01, t) * SmoothStep(0.23, 0.12, t); });
  AddNoise(s, rng, 0.04, 0.19, 8000, 1.5, 0.35, [](double t) { return Pluck(t, 0.01, 0.05); });
  AddReverb(s, 0.15);
  return s;
}

// The first confirm on the title: "pi" and a ringing, slightly wavering "koon".
Samples Pikoon() {
  Samples s = Silence(0.55);
  AddSoftSquare(s, 0, 0.06, 1568.0, 0.5, 0.05);
  AddSweep(
      s, 0.075, 0.475, [](double t) { return 2093.0 * (1 + 0.006 * Sine(2 * kPi * 7 * t)); }, 1.0,
      [](double t) { return Pluck(t, 0.003, 0.14); });
  AddReverb(s, 0.25);
  return s;
}

// A falling minor figure that ends low and soft.
Samples GameOver() {
  Samples s = Silence(1.0);
  AddSoftSquare(s, 0.0, 0.2, 440.0, 0.6, 0.2);
  AddSoftSquare(s, 0.2, 0.2, 349.2, 0.6, 0.2);
  AddSoftSquare(s, 0.4, 0.6, 293.7, 0.7, 0.25);
  AddSoftSquare(s, 0.4, 0.6, 146.8, 0.5, 0.3);
  AddReverb(s, 0.3);
  return s;
}

}  // namespace

// Every effect's peak is scaled by this. The game sounds `start` while other
// effects still ring (decide with it, a turn or a lock soon after) and over
// the music; three effects and the music's loudest moment must add up to
// less than full scale wherever their peaks fall, or the mixer clips. The
// music is set to sit a few decibels under the effects at this level.
constexpr double kEffectsLevel = 0.28;

bool WriteSounds(const std::string& soundDir) {
  struct Effect {
    const char* name;
    Samples (*make)();
    double peak;
  };
  const Effect effects[] = {
      {"cursor", Cursor, 0.5},     {"decide", Decide, 0.7}, {"cancel", Cancel, 0.6},
      {"start", Start, 0.8},       {"po2", Po2, 0.6},       {"gasa", Gasa, 0.6},
      {"bachi", Bachi, 0.75},      {"chu1", Chu1, 0.7},     {"pikoon", Pikoon, 0.7},
      {"GameOver", GameOver, 0.7},
  };
  for (const Effect& e : effects) {
    if (!WriteWav(soundDir + "/" + e.name + ".wav", e.make(), e.peak * kEffectsLevel)) return false;
  }
  return true;
}

}  // namespace assetgen
