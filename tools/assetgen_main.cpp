// skorvel-assetgen OUTDIR: writes OUTDIR/Graphic/* and OUTDIR/Sound/*.
// skorvel-assetgen --icons OUTDIR: writes the desktop icons under OUTDIR.
// The committed Data/ is exactly what `skorvel-assetgen Data` writes, and the
// committed packaging/icons what `skorvel-assetgen --icons packaging/icons`
// writes.
#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "tools/assetgen.h"

namespace assetgen {

// One splitmix64 step spreads nearby seeds far apart. The final `| 1` keeps the state nonzero,
// because xorshift would stay at zero for good.
Rng::Rng(uint64_t seed) {
  uint64_t z = seed + 0x9E3779B97F4A7C15ull;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  state = (z ^ (z >> 31)) | 1;
}

// The multiplication scrambles only the returned high half; the stored state advances by the
// shifts alone, so their order fixes the sequence.
uint32_t Rng::Next() {
  state ^= state >> 12;
  state ^= state << 25;
  state ^= state >> 27;
  return static_cast<uint32_t>((state * 0x2545F4914F6CDD1Dull) >> 32);
}

double Rng::Unit() { return Next() / 4294967296.0; }

double Rng::Range(double low, double high) { return low + (high - low) * Unit(); }

// Unit() stays below 1, so n + 1 cannot come out: with n = 3, a draw of 0.75 gives 3 and 0.2 gives
// 0.
int Rng::UpTo(int n) { return static_cast<int>(Unit() * (n + 1)); }

// Only +, -, *, / and floor below: IEEE makes those exact everywhere, which
// the C library's sin and exp do not promise across CPU variants.
double Sine(double x) {
  const double twoPi = 2.0 * kPi;
  // Takes off whole turns, leaving x within about -pi to pi. The two folds below then mirror it
  // into the quarter turns around zero, where the short series is accurate.
  x -= twoPi * std::floor(x / twoPi + 0.5);
  if (x > kPi / 2) x = kPi - x;
  if (x < -kPi / 2) x = -kPi - x;
  const double x2 = x * x;
  // The Taylor series up to x^15 in nested form; each divisor is the next factorial step, such as
  // 20 = 4 * 5.
  return x *
         (1 -
          x2 / 6 *
              (1 - x2 / 20 *
                       (1 - x2 / 42 *
                                (1 - x2 / 72 * (1 - x2 / 110 * (1 - x2 / 156 * (1 - x2 / 210)))))));
}

double Cosine(double x) { return Sine(x + kPi / 2); }

double Exp(double x) {
  if (x < -700) return 0;
  if (x > 700) x = 700;
  const double ln2 = 0.69314718055994530942;
  // Picks the nearest power of two, so r stays within about 0.35 of zero and 13 terms suffice. For
  // x = 1, k is 1 and r about 0.307, giving 1.359 * 2.
  const double k = std::floor(x / ln2 + 0.5);
  const double r = x - k * ln2;
  double term = 1, sum = 1;
  for (int i = 1; i < 14; ++i) {
    term *= r / i;
    sum += term;
  }
  return std::ldexp(sum, static_cast<int>(k));
}

double Clamp(double v, double low, double high) { return v < low ? low : (v > high ? high : v); }

// The edges must differ, as their distance is the divisor. From 0 to 4, x = 1 gives t = 0.25 and a
// result of 0.15625.
double SmoothStep(double edge0, double edge1, double x) {
  const double t = Clamp((x - edge0) / (edge1 - edge0), 0, 1);
  return t * t * (3 - 2 * t);
}

bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    std::fprintf(stderr, "skorvel-assetgen: cannot write %s: %s\n", path.c_str(),
                 std::strerror(errno));
    return false;
  }
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // Closing comes first so that the file is closed even after a short write; buffered bytes may
  // also fail only here.
  return std::fclose(f) == 0 && ok;
}

bool MakeDir(const std::string& path) {
  if (mkdir(path.c_str(), 0755) == 0 || errno == EEXIST) return true;
  std::fprintf(stderr, "skorvel-assetgen: cannot create %s: %s\n", path.c_str(),
               std::strerror(errno));
  return false;
}

}  // namespace assetgen

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--icons") == 0) {
    return assetgen::WriteIcons(argv[2]) ? 0 : 1;
  }
  if (argc != 2) {
    std::fprintf(stderr, "usage: skorvel-assetgen OUTDIR | --icons OUTDIR\n");
    return 2;
  }
  const std::string out = argv[1];
  const std::string graphic = out + "/Graphic";
  const std::string sound = out + "/Sound";
  // The parent goes first, since mkdir makes a single level.
  if (!assetgen::MakeDir(out) || !assetgen::MakeDir(graphic) || !assetgen::MakeDir(sound)) {
    return 1;
  }
  if (!assetgen::WritePictures(graphic)) return 1;
  if (!assetgen::WriteSounds(sound)) return 1;
  if (!assetgen::WriteTunes(sound)) return 1;
  return 0;
}
