// The desktop icons under packaging/icons: each is the window icon, scaled up
// by whole pixels, and the generator in tools/ rebuilds them byte for byte.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/sdl/sdl_internal.h"

namespace {

// Multiples of the window icon's 32 pixels, so that size / 32 is exact: 1, 2, 4 and 8.
constexpr int kSizes[] = {32, 64, 128, 256};

std::string IconPath(const std::string& dir, int size) {
  return dir + "/" + std::to_string(size) + "x" + std::to_string(size) + "/apps/skorvel-blimet.png";
}

// A transparent pixel's colour carries nothing, so only its alpha counts.
uint32_t Rgba(const SDL_Surface* s, int x, int y) {
  // Rows are stepped by pitch, in bytes, since a surface may pad them beyond 4 * w. RGBA32 puts
  // red first in memory on either byte order.
  const uint8_t* p = static_cast<const uint8_t*>(s->pixels) + y * s->pitch + 4 * x;
  return p[3] == 0 ? 0 : (uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3]);
}

// Takes over `s` and frees it, converted or not; the caller owns the result. Null passes through,
// so a failed load reaches the caller's assertion.
SDL_Surface* AsRgba(SDL_Surface* s) {
  if (s == nullptr) return nullptr;
  SDL_Surface* converted = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(s);
  return converted;
}

#ifdef SKORVEL_ASSETGEN
// A file that cannot be opened gives an empty vector, not an error.
std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
#endif

}  // namespace

TEST(DesktopIcons, AreTheWindowIconScaledByWholePixels) {
  SDL_Surface* window = AsRgba(MakeWindowIcon(101));
  ASSERT_NE(window, nullptr);
  ASSERT_EQ(window->w, 32);
  for (const int size : kSizes) {
    SCOPED_TRACE(size);
    SDL_Surface* icon =
        AsRgba(IMG_Load(IconPath(SKORVEL_SOURCE_DIR "/packaging/icons", size).c_str()));
    ASSERT_NE(icon, nullptr) << IMG_GetError();
    ASSERT_EQ(icon->w, size);
    ASSERT_EQ(icon->h, size);
    const int scale = size / 32;
    int differ = 0;
    for (int y = 0; y < size; ++y) {
      for (int x = 0; x < size; ++x) {
        // At size 128 the scale is 4, so icon pixel (13, 6) must match window pixel (3, 1).
        // Counting gives one failure per size instead of up to 65536.
        differ += Rgba(icon, x, y) != Rgba(window, x / scale, y / scale);
      }
    }
    EXPECT_EQ(differ, 0) << "pixels unlike the window icon";
    SDL_FreeSurface(icon);
  }
  SDL_FreeSurface(window);
}

#ifdef SKORVEL_ASSETGEN

TEST(DesktopIcons, TheGeneratorRebuildsTheCommittedIconsByteForByte) {
  // mkdtemp overwrites the X's in place, so this must be a writable array.
  char pattern[] = "/tmp/skorvel-icons.XXXXXX";
  const std::string dir = mkdtemp(pattern);
  ASSERT_EQ(std::system(("'" SKORVEL_ASSETGEN "' --icons '" + dir + "'").c_str()), 0);
  for (const int size : kSizes) {
    SCOPED_TRACE(size);
    const std::vector<uint8_t> made = ReadFile(IconPath(dir, size));
    // Otherwise two unreadable files would compare equal, both empty.
    ASSERT_FALSE(made.empty());
    EXPECT_TRUE(made == ReadFile(IconPath(SKORVEL_SOURCE_DIR "/packaging/icons", size)))
        << "packaging/icons is stale: run skorvel-assetgen --icons packaging/icons";
  }
  // With an error_code, remove_all reports a failed deletion there instead of throwing, so it
  // cannot fail the test.
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
}

#endif
