// The asset generator: writes every picture, sound effect and tune of the game
// from code, so that Data/ can be rebuilt byte for byte.
//
// Determinism is the point of this tool. Everything random comes from Rng with
// a fixed seed, nothing reads a clock, and the few transcendental functions
// are our own (Sine, Exp) so that the results do not hang on which variant of
// the C library's maths the CPU happens to select.
#pragma once

#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

namespace assetgen {

// xorshift64* seeded through splitmix64: small, fast and the same everywhere.
struct Rng {
  uint64_t state;
  explicit Rng(uint64_t seed);
  uint32_t Next();
  double Unit();  // [0, 1)
  double Range(double low, double high);
  int UpTo(int n);  // 0..n inclusive
};

constexpr double kPi = std::numbers::pi;

double Sine(double x);
double Cosine(double x);
double Exp(double x);
double Clamp(double v, double low, double high);
double SmoothStep(double edge0, double edge1, double x);

bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes);
// Makes one directory, or finds it there; false, having said why on stderr,
// when it can be neither.
bool MakeDir(const std::string& path);

// Each writes its files into the directory given (which must exist) and
// returns false, having said why on stderr, when something cannot be made.
bool WritePictures(const std::string& graphicDir);
bool WriteSounds(const std::string& soundDir);
bool WriteTunes(const std::string& soundDir);
// The desktop icons, in the icon theme's layout: iconDir/<n>x<n>/apps/.
bool WriteIcons(const std::string& iconDir);

}  // namespace assetgen
