// The data files under Data/: each loads through the platform, has the size
// and the quiet areas that the screens rely on, each effect is short enough
// for the waits it causes, each tune is a clean loop, and the generator in
// tools/ rebuilds every picture pixel for pixel, every sound sample for sample
// and every tune byte for byte.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <dirent.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/sdl/sdl_support.h"

namespace {

std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

uint32_t LE(const std::vector<uint8_t>& b, size_t at, int bytes) {
  uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | b[at + i];
  return v;
}

uint32_t BE(const std::vector<uint8_t>& b, size_t at, int bytes) {
  uint32_t v = 0;
  for (int i = 0; i < bytes; ++i) v = (v << 8) | b[at + i];
  return v;
}

const char* const kPictures[] = {"bg00.jpg",     "bg01.jpg",      "bg02.jpg",   "bg03.jpg",
                                 "bg04.jpg",     "cursor.png",    "pieceT.png", "controller.png",
                                 "keyBoard.png", "cameraIcon.jpg"};
const char* const kEffects[] = {"cursor", "decide", "cancel", "start",  "po2",
                                "gasa",   "bachi",  "chu1",   "pikoon", "GameOver"};
const char* const kTunes[] = {"fantasy01.mid", "fantasy04.mid", "up01.mid",
                              "A.mid",         "A'.mid",        "orc02.mid"};

// ---------------------------------------------------------------------------
// Pictures

struct Picture {
  SDL_Surface* surface = nullptr;
  explicit Picture(const std::string& path) {
    SDL_Surface* raw = IMG_Load(path.c_str());
    if (raw) {
      surface = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
      SDL_FreeSurface(raw);
    }
  }
  ~Picture() { SDL_FreeSurface(surface); }
  const uint8_t* At(int x, int y) const {
    return static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch + 4 * x;
  }
  // Mean luminance (0..255) of the rectangle [x0, x1) x [y0, y1).
  double Luminance(int x0, int y0, int x1, int y1) const {
    double sum = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        const uint8_t* p = At(x, y);
        sum += 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2];
      }
    return sum / ((x1 - x0) * (y1 - y0));
  }
  int MaxAlpha(int x0, int y0, int x1, int y1) const {
    int most = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) most = std::max<int>(most, At(x, y)[3]);
    return most;
  }
};

class DataFiles : public SdlPlatformTest {};

TEST_F(DataFiles, EveryPictureLoadsThroughThePlatformAtItsSize) {
  struct Size {
    const char* file;
    int width, height;
    bool transparent;
  };
  const Size sizes[] = {
      {"bg00.jpg", kScreenWidth, kScreenHeight, false},
      {"bg01.jpg", kScreenWidth, kScreenHeight, false},
      {"bg02.jpg", kScreenWidth, kScreenHeight, false},
      {"bg03.jpg", kScreenWidth, kScreenHeight, false},
      {"bg04.jpg", kScreenWidth, kScreenHeight, false},
      {"keyBoard.png", kScreenWidth, kScreenHeight, true},
      {"controller.png", kScreenWidth, kScreenHeight, true},
      {"cursor.png", 30, 24, true},
      {"pieceT.png", 150, 110, true},
      {"cameraIcon.jpg", 48, 40, false},
  };
  for (const Size& s : sizes) {
    SCOPED_TRACE(s.file);
    const std::string path = std::string("Data/Graphic/") + s.file;
    EXPECT_GE(LoadImageFile(path.c_str(), 0), 0);
    Picture p(path);
    ASSERT_NE(p.surface, nullptr) << IMG_GetError();
    EXPECT_EQ(p.surface->w, s.width);
    EXPECT_EQ(p.surface->h, s.height);
    // Pictures drawn with transparency: clear at the corner, solid somewhere.
    if (s.transparent) {
      EXPECT_EQ(p.MaxAlpha(0, 0, 2, 2), 0);
      EXPECT_GT(p.MaxAlpha(0, 0, s.width, s.height), 200);
    }
  }
}

TEST_F(DataFiles, PicturesKeepTheAreasTheScreensDrawOnReadable) {
  const Picture play("Data/Graphic/bg01.jpg");
  ASSERT_NE(play.surface, nullptr);
  // The well projects into about x 215..425, y 44..434: dark so the cubes read.
  EXPECT_LT(play.Luminance(215, 44, 425, 434), 50);
  // The HUD columns: mid to light, for outlined texts.
  for (const SDL_Rect r :
       {SDL_Rect{40, 170, 160, 260}, SDL_Rect{460, 20, 160, 420}, SDL_Rect{40, 10, 160, 140}}) {
    const double l = play.Luminance(r.x, r.y, r.x + r.w, r.y + r.h);
    EXPECT_GT(l, 90) << r.x << "," << r.y;
    EXPECT_LT(l, 220) << r.x << "," << r.y;
  }
  const Picture title("Data/Graphic/bg02.jpg");
  ASSERT_NE(title.surface, nullptr);
  // Dark menu labels need a light band; the light notice needs a dark foot.
  EXPECT_GT(title.Luminance(250, 220, 500, 340), 150);
  EXPECT_LT(title.Luminance(160, 440, 560, 464), 90);
  // The controls menu sits over the pictures' upper left: they leave it clear.
  for (const char* overlay : {"Data/Graphic/keyBoard.png", "Data/Graphic/controller.png"}) {
    const Picture p(overlay);
    ASSERT_NE(p.surface, nullptr);
    EXPECT_EQ(p.MaxAlpha(60, 20, 360, 160), 0) << overlay;
    EXPECT_GT(p.MaxAlpha(0, 170, kScreenWidth, kScreenHeight), 200) << overlay;
  }
}

// ---------------------------------------------------------------------------
// Sound effects

struct Wav {
  int rate = 0, channels = 0, bits = 0;
  std::vector<int16_t> samples;
};

Wav ParseWav(const std::vector<uint8_t>& b) {
  Wav w;
  if (b.size() < 12 || std::string(b.begin(), b.begin() + 4) != "RIFF" ||
      std::string(b.begin() + 8, b.begin() + 12) != "WAVE")
    return w;
  for (size_t at = 12; at + 8 <= b.size();) {
    const std::string tag(b.begin() + at, b.begin() + at + 4);
    const uint32_t size = LE(b, at + 4, 4);
    if (at + 8 + size > b.size()) break;
    if (tag == "fmt ") {
      w.channels = static_cast<int>(LE(b, at + 10, 2));
      w.rate = static_cast<int>(LE(b, at + 12, 4));
      w.bits = static_cast<int>(LE(b, at + 22, 2));
    } else if (tag == "data") {
      for (uint32_t i = 0; i + 1 < size; i += 2)
        w.samples.push_back(static_cast<int16_t>(LE(b, at + 8 + i, 2)));
    }
    at += 8 + size + (size & 1);
  }
  return w;
}

TEST_F(DataFiles, EffectsLoadAndStayWithinTheWaitsTheyCause) {
  // The game stands still while bachi, chu1, gasa and pikoon play.
  const std::map<std::string, double> longest = {
      {"bachi", 0.12}, {"chu1", 0.25}, {"gasa", 0.15}, {"pikoon", 0.6}, {"start", 1.5}};
  const bool audio = ProbeAudioOpen();
  for (const char* name : kEffects) {
    SCOPED_TRACE(name);
    const std::string path = std::string("Data/Sound/") + name + ".wav";
    if (audio) {
      EXPECT_GE(LoadSoundEffect(path.c_str(), 3, -1), 0);
    }
    const Wav w = ParseWav(ReadFile(path));
    ASSERT_EQ(w.bits, 16);
    ASSERT_TRUE(w.rate == 44100 || w.rate == 22050) << w.rate;
    ASSERT_TRUE(w.channels == 1 || w.channels == 2);
    ASSERT_FALSE(w.samples.empty());
    const double seconds = static_cast<double>(w.samples.size()) / w.channels / w.rate;
    const auto limit = longest.find(name);
    EXPECT_LE(seconds, limit != longest.end() ? limit->second : 1.0);
    int peak = 0;
    for (int16_t s : w.samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
    // The effects leave the mixer room to add up (the mix test holds their
    // levels); this only catches a file that lost its sound.
    EXPECT_GT(peak, 3000) << "too quiet to hear";
    // Starting and ending on silence is what keeps an effect from clicking.
    EXPECT_LE(std::abs(w.samples.front()), 64);
    EXPECT_LE(std::abs(w.samples.back()), 64);
  }
}

// ---------------------------------------------------------------------------
// Tunes

struct Tune {
  std::string error;  // empty when well-formed
  int format = -1, tracks = 0, division = 0;
  std::vector<uint32_t> trackEnds;                    // tick of each end-of-track event
  std::vector<std::pair<uint32_t, uint32_t>> tempos;  // tick, microseconds per quarter
  int beatsPerBar = 4, beatUnit = 4;
  std::set<int> channelsWithNotes;
  int hangingNotes = 0;
};

Tune ParseMidi(const std::vector<uint8_t>& b) {
  Tune t;
  if (b.size() < 14 || std::string(b.begin(), b.begin() + 4) != "MThd" || BE(b, 4, 4) != 6) {
    t.error = "no MThd header";
    return t;
  }
  t.format = static_cast<int>(BE(b, 8, 2));
  t.tracks = static_cast<int>(BE(b, 10, 2));
  t.division = static_cast<int>(BE(b, 12, 2));
  size_t at = 14;
  for (int n = 0; n < t.tracks; ++n) {
    if (at + 8 > b.size() || std::string(b.begin() + at, b.begin() + at + 4) != "MTrk") {
      t.error = "track " + std::to_string(n) + " missing";
      return t;
    }
    const size_t end = at + 8 + BE(b, at + 4, 4);
    if (end > b.size()) {
      t.error = "track " + std::to_string(n) + " runs past the file";
      return t;
    }
    size_t i = at + 8;
    uint32_t tick = 0;
    uint8_t running = 0;
    bool ended = false;
    std::map<int, int> sounding;  // channel * 128 + key -> count
    auto varLen = [&]() {
      uint32_t v = 0;
      for (int k = 0; k < 4 && i < end; ++k) {
        const uint8_t c = b[i++];
        v = (v << 7) | (c & 0x7F);
        if (!(c & 0x80)) break;
      }
      return v;
    };
    while (i < end && !ended) {
      tick += varLen();
      uint8_t status = b[i];
      if (status == 0xFF) {
        const uint8_t type = b[i + 1];
        i += 2;
        const uint32_t len = varLen();
        if (type == 0x2F) {
          ended = true;
          t.trackEnds.push_back(tick);
        } else if (type == 0x51 && len == 3) {
          t.tempos.push_back({tick, BE(b, i, 3)});
        } else if (type == 0x58 && len == 4) {
          t.beatsPerBar = b[i];
          t.beatUnit = 1 << b[i + 1];
        }
        i += len;
        continue;
      }
      if (status == 0xF0 || status == 0xF7) {
        ++i;
        i += varLen();
        continue;
      }
      if (status & 0x80) {
        running = status;
        ++i;
      } else {
        status = running;
      }
      const int kind = status & 0xF0, channel = status & 0x0F;
      const int size = (kind == 0xC0 || kind == 0xD0) ? 1 : 2;
      if (kind == 0x90 && b[i + 1] > 0) {
        ++sounding[channel * 128 + b[i]];
        t.channelsWithNotes.insert(channel);
      } else if (kind == 0x80 || kind == 0x90) {
        --sounding[channel * 128 + b[i]];
      }
      i += size;
    }
    if (!ended || i != end) {
      t.error = "track " + std::to_string(n) + " does not close with its end-of-track event";
      return t;
    }
    for (const auto& [key, count] : sounding) t.hangingNotes += count;
    at = end;
  }
  return t;
}

double Seconds(const Tune& t, uint32_t tick) {
  double seconds = 0;
  uint32_t from = 0, tempo = 500000;
  for (const auto& [at, us] : t.tempos) {
    if (at > tick) break;
    seconds += static_cast<double>(at - from) * tempo / 1e6 / t.division;
    from = at;
    tempo = us;
  }
  return seconds + static_cast<double>(tick - from) * tempo / 1e6 / t.division;
}

TEST(TuneParser, RejectsBrokenFilesAndFindsHangingNotes) {
  auto file = [](std::vector<uint8_t> track) {
    std::vector<uint8_t> b = {'M', 'T', 'h', 'd', 0,  0,   0,   6,   0,
                              0,   0,   1,   0,   96, 'M', 'T', 'r', 'k'};
    PutBE(b, static_cast<uint32_t>(track.size()), 4);
    b.insert(b.end(), track.begin(), track.end());
    return b;
  };
  EXPECT_EQ(ParseMidi(file({0, 0x90, 60, 64, 96, 0x80, 60, 0, 0, 0xFF, 0x2F, 0})).error, "");
  EXPECT_EQ(ParseMidi(file({0, 0x90, 60, 64, 96, 0x80, 60, 0, 0, 0xFF, 0x2F, 0})).hangingNotes, 0);
  EXPECT_EQ(ParseMidi(file({0, 0x90, 60, 64, 0, 0xFF, 0x2F, 0})).hangingNotes, 1);
  EXPECT_NE(ParseMidi(file({0, 0x90, 60, 64, 96, 0x80, 60, 0})).error, "");   // no end of track
  EXPECT_NE(ParseMidi(file({0, 0xFF, 0x2F, 0, 0, 0x90, 60, 64})).error, "");  // events after it
  EXPECT_NE(ParseMidi({'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, 2, 0, 96}).error,
            "");  // tracks missing
}

TEST_F(DataFiles, TunesAreCleanLoopsOfHalfAMinuteToAMinuteAndAHalf) {
  for (const char* name : kTunes) {
    SCOPED_TRACE(name);
    const std::string path = std::string("Data/Sound/") + name;
    const Tune t = ParseMidi(ReadFile(path));
    ASSERT_EQ(t.error, "");
    EXPECT_TRUE(t.format == 0 || t.format == 1);
    ASSERT_GT(t.division, 0) << "ticks per quarter note expected";
    EXPECT_EQ(t.hangingNotes, 0);
    // Melody, harmony and bass on their own channels, percussion on channel 10.
    EXPECT_TRUE(t.channelsWithNotes.count(9));
    EXPECT_GE(t.channelsWithNotes.size(), 4u);
    // The loop is as long as the longest track; it must close on a bar line.
    const uint32_t end = *std::max_element(t.trackEnds.begin(), t.trackEnds.end());
    const uint32_t bar = static_cast<uint32_t>(t.division * t.beatsPerBar * 4 / t.beatUnit);
    EXPECT_EQ(end % bar, 0u) << end << " ticks, bars of " << bar;
    const double seconds = Seconds(t, end);
    EXPECT_GE(seconds, 30.0);
    EXPECT_LE(seconds, 90.0);
    if (ProbeAudioOpen()) {
      EXPECT_EQ(PlayMusicFile(path.c_str(), kMusicLoop), 0);
      StopMusicFile();
      // SDL2_mixer's own loader as well, with the same soundfont the game uses.
      Mix_SetSoundFonts("/usr/share/sounds/sf2/default-GM.sf2");
      Mix_Music* loaded = Mix_LoadMUS(path.c_str());
      EXPECT_NE(loaded, nullptr) << Mix_GetError();
      Mix_FreeMusic(loaded);
    }
  }
}

// ---------------------------------------------------------------------------
// The generator

#ifdef SKORVEL_ASSETGEN

std::string MakeTempDir() {
  std::string pattern = TempPath("assets-XXXXXX");
  return mkdtemp(pattern.data()) ? pattern : std::string();
}

std::set<std::string> Listing(const std::string& dir) {
  std::set<std::string> names;
  for (const char* sub : {"Graphic", "Sound"}) {
    const std::string path = dir + "/" + sub;
    if (DIR* d = opendir(path.c_str())) {
      while (dirent* e = readdir(d))
        if (e->d_name[0] != '.') names.insert(std::string(sub) + "/" + e->d_name);
      closedir(d);
    }
  }
  return names;
}

// What a data file holds for the game: a picture's size and decoded RGBA
// pixels, a sound's format and samples, a tune's bytes (our own encoding, as
// is the sound's). The pictures' encoded bytes are not compared: a point
// update of the JPEG or PNG library or of zlib may write other bytes for the
// same pixels.
std::vector<uint8_t> Content(const std::string& path) {
  const auto ends = [&](const char* suffix) {
    return path.size() > 4 && path.compare(path.size() - 4, 4, suffix) == 0;
  };
  std::vector<uint8_t> out;
  const auto put = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  if (ends(".jpg") || ends(".png")) {
    const Picture p(path);
    if (p.surface == nullptr) return out;
    put(static_cast<uint32_t>(p.surface->w));
    put(static_cast<uint32_t>(p.surface->h));
    for (int y = 0; y < p.surface->h; ++y) out.insert(out.end(), p.At(0, y), p.At(p.surface->w, y));
    return out;
  }
  if (ends(".wav")) {
    const Wav w = ParseWav(ReadFile(path));
    if (w.samples.empty()) return out;
    put(static_cast<uint32_t>(w.rate));
    put(static_cast<uint32_t>(w.channels));
    put(static_cast<uint32_t>(w.bits));
    for (int16_t s : w.samples) put(static_cast<uint16_t>(s));
    return out;
  }
  return ReadFile(path);
}

TEST(AssetGenerator, RebuildsTheCommittedData) {
  const std::string first = MakeTempDir(), second = MakeTempDir();
  ASSERT_FALSE(first.empty());
  ASSERT_FALSE(second.empty());
  ASSERT_EQ(std::system(("'" SKORVEL_ASSETGEN "' '" + first + "'").c_str()), 0);
  ASSERT_EQ(std::system(("'" SKORVEL_ASSETGEN "' '" + second + "'").c_str()), 0);

  std::set<std::string> expected;
  for (const char* p : kPictures) expected.insert(std::string("Graphic/") + p);
  for (const char* e : kEffects) expected.insert(std::string("Sound/") + e + ".wav");
  for (const char* t : kTunes) expected.insert(std::string("Sound/") + t);
  EXPECT_EQ(Listing(first), expected);
  EXPECT_EQ(Listing("Data"), expected);

  for (const std::string& name : expected) {
    SCOPED_TRACE(name);
    const std::vector<uint8_t> a = ReadFile(first + "/" + name);
    ASSERT_FALSE(a.empty());
    // Two runs on one machine use the same libraries: the very same bytes.
    EXPECT_TRUE(a == ReadFile(second + "/" + name)) << "differs between two runs";
    const std::vector<uint8_t> made = Content(first + "/" + name);
    ASSERT_FALSE(made.empty()) << "does not decode";
    EXPECT_TRUE(made == Content("Data/" + name)) << "Data/ is stale: run skorvel-assetgen Data";
  }
  std::error_code ignored;
  std::filesystem::remove_all(first, ignored);
  std::filesystem::remove_all(second, ignored);
}

#endif

}  // namespace
