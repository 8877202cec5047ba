// The six tunes, composed here and written as Standard MIDI Files byte by byte.
//
// Each tune is built over a chord progression of diatonic triads. Pitches are
// kept as scale degrees while composing, so a bar of melody can be restated
// over another chord by shifting its degrees, which is how the phrases repeat
// and answer each other. Every track ends exactly on the last bar line and
// every note is released before it, so the player's repeat has no seam and no
// hanging note.
#include <algorithm>
#include <cstdio>
#include <string>

#include "tools/assetgen.h"

namespace assetgen {
namespace {

constexpr int kPpq = 480;
constexpr int kDrumChannel = 9;

struct Event {
  int tick;
  int order;  // releases before presses on the same tick
  std::vector<uint8_t> bytes;
};

struct Track {
  std::string name;
  std::vector<Event> events;

  void Meta(int tick, uint8_t type, const std::vector<uint8_t>& data) {
    std::vector<uint8_t> b{0xFF, type, static_cast<uint8_t>(data.size())};
    b.insert(b.end(), data.begin(), data.end());
    events.push_back({tick, 0, b});
  }
  void Channel(int tick, std::vector<uint8_t> bytes) {
    events.push_back({tick, 1, std::move(bytes)});
  }
  void Note(int channel, int start, int length, int pitch, int velocity) {
    if (length <= 0 || pitch < 0 || pitch > 127) return;
    velocity = std::clamp(velocity, 1, 127);
    events.push_back({start,
                      2,
                      {static_cast<uint8_t>(0x90 | channel), static_cast<uint8_t>(pitch),
                       static_cast<uint8_t>(velocity)}});
    events.push_back({start + length,
                      1,
                      {static_cast<uint8_t>(0x80 | channel), static_cast<uint8_t>(pitch), 64}});
  }
};

void PutVarLen(std::vector<uint8_t>& out, uint32_t v) {
  uint8_t tmp[5];
  int n = 0;
  tmp[n++] = v & 0x7F;
  while (v >>= 7) tmp[n++] = static_cast<uint8_t>(0x80 | (v & 0x7F));
  while (n) out.push_back(tmp[--n]);
}

std::vector<uint8_t> Chunk(const char* tag, const std::vector<uint8_t>& body) {
  std::vector<uint8_t> out(tag, tag + 4);
  const uint32_t n = static_cast<uint32_t>(body.size());
  for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<uint8_t>(n >> s));
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

// Format 1: the conductor track first, then one track per part.
std::vector<uint8_t> SerialiseSong(std::vector<Track>& tracks, int endTick) {
  std::vector<uint8_t> file =
      Chunk("MThd", {0, 1, 0, static_cast<uint8_t>(tracks.size()), kPpq >> 8, kPpq & 0xFF});
  for (Track& t : tracks) {
    std::stable_sort(t.events.begin(), t.events.end(), [](const Event& a, const Event& b) {
      return a.tick != b.tick ? a.tick < b.tick : a.order < b.order;
    });
    std::vector<uint8_t> body;
    int now = 0;
    auto emit = [&](int tick, const std::vector<uint8_t>& bytes) {
      PutVarLen(body, static_cast<uint32_t>(tick - now));
      now = tick;
      body.insert(body.end(), bytes.begin(), bytes.end());
    };
    std::vector<uint8_t> name{0xFF, 0x03, static_cast<uint8_t>(t.name.size())};
    name.insert(name.end(), t.name.begin(), t.name.end());
    emit(0, name);
    for (const Event& e : t.events) emit(std::min(e.tick, endTick), e.bytes);
    emit(endTick, {0xFF, 0x2F, 0x00});
    const std::vector<uint8_t> chunk = Chunk("MTrk", body);
    file.insert(file.end(), chunk.begin(), chunk.end());
  }
  return file;
}

// ----------------------------------------------------------------------------
// Composition

struct Key {
  int tonic;  // MIDI pitch of degree 0
  bool minor;
};

// Degree d of the key as a MIDI pitch. In minor the seventh is raised under
// the dominant chord, the usual harmonic-minor leading tone.
int Pitch(const Key& key, int degree, int chordRoot = 0) {
  static const int major[7] = {0, 2, 4, 5, 7, 9, 11};
  static const int minor[7] = {0, 2, 3, 5, 7, 8, 10};
  const int octave = degree >= 0 ? degree / 7 : -((6 - degree) / 7);
  const int idx = degree - 7 * octave;
  int p = key.tonic + 12 * octave + (key.minor ? minor[idx] : major[idx]);
  if (key.minor && idx == 6 && ((chordRoot % 7) + 7) % 7 == 4) p += 1;
  return p;
}

struct Song {
  const char* file;
  int bpm;
  int beats;  // per bar
  Key key;
  std::vector<int> chords;     // root degree per bar
  std::vector<int> motifPlan;  // per bar: its own index = new material, lower = restate that bar
  int melodyLow, melodyHigh;   // degree range
  std::vector<std::vector<int>> rhythms;  // in eighths, each summing to one bar
  int melodyProgram, harmonyProgram, bassProgram, padProgram;
  enum { kArpeggio, kStabs, kStrum, kSustain } harmonyStyle;
  enum { kRootFifth, kEighths, kLong } bassStyle;
  std::vector<std::string> drums;  // "note:pattern", one step per sixteenth of the bar
  std::vector<std::string> fill;   // the last bar of every eight
  uint64_t seed;
  int melodyVelocity;
  // Percent of every part's channel volume. Evens out the tunes' loudness,
  // so that each sits as far under the effects. up01 is set a little under
  // the rest: its square lead and brass sound about 9 dB louder with FluidR3
  // than with TimGM6mb.
  int level;
};

int BarTicks(const Song& s) { return s.beats * kPpq; }

bool IsChordTone(int degree, int root) {
  return (((degree - root) % 7) + 7) % 7 % 2 == 0 && (((degree - root) % 7) + 7) % 7 != 6;
}

// Nearest chord tone to `from` (root, third or fifth of `root`), with a random
// pick between the two nearest so that lines do not always hug.
int NearChordTone(int from, int root, Rng& rng, int low, int high, int avoid = 1000) {
  int best[2] = {1000, 1000};
  for (int d = low; d <= high; ++d) {
    if (!IsChordTone(d, root) || d == avoid) continue;
    if (std::abs(d - from) < std::abs(best[0] - from)) {
      best[1] = best[0];
      best[0] = d;
    } else if (std::abs(d - from) < std::abs(best[1] - from)) {
      best[1] = d;
    }
  }
  return (best[1] != 1000 && rng.Unit() < 0.3) ? best[1] : best[0];
}

struct MelodyNote {
  int start;   // in eighths within the bar
  int length;  // in eighths
  int degree;
};

std::vector<MelodyNote> ComposeBar(const Song& s, int bar, int& last, Rng& rng) {
  const int bars = static_cast<int>(s.chords.size());
  const int root = s.chords[bar];
  const bool phraseEnd = bar % 4 == 3;
  std::vector<int> rhythm = s.rhythms[rng.UpTo(static_cast<int>(s.rhythms.size()) - 1)];
  if (phraseEnd) rhythm = s.beats == 3 ? std::vector<int>{4, 2} : std::vector<int>{2, 2, 4};
  if (bar == bars - 1)
    rhythm = s.beats == 3 ? std::vector<int>{2, 2, 2} : std::vector<int>{2, 2, 2, 2};
  // Each four-bar phrase rises to its third bar and settles; the second half
  // of the tune reaches a little higher than the first.
  static const double arch[4] = {0.35, 0.6, 0.85, 0.4};
  const double lift = bar >= bars / 2 ? 0.12 : 0.0;
  const int target =
      s.melodyLow +
      static_cast<int>((s.melodyHigh - s.melodyLow) * std::min(1.0, arch[bar % 4] + lift) + 0.5);
  std::vector<MelodyNote> notes;
  int at = 0;
  for (size_t i = 0; i < rhythm.size(); ++i) {
    const bool strong = at % 2 == 0;
    int d;
    if (strong || rhythm[i] >= 2) {
      const int aim = rng.Unit() < 0.25 ? target : (last + target + 1) / 2;
      // Mostly move on: a line of repeated notes sounds stuck.
      d = NearChordTone(aim, root, rng, s.melodyLow, s.melodyHigh, rng.Unit() < 0.85 ? last : 1000);
    } else {
      const int step = rng.Unit() < 0.8 ? 1 : 2;
      const bool towards = rng.Unit() < 0.7;
      const int dir = target > last ? 1 : (target < last ? -1 : (rng.Unit() < 0.5 ? 1 : -1));
      d = last + (towards ? dir : -dir) * step;
    }
    if (phraseEnd && i + 1 == rhythm.size())
      d = NearChordTone(last, root, rng, s.melodyLow, s.melodyHigh, last);
    d = std::clamp(d, s.melodyLow, s.melodyHigh);
    notes.push_back({at, rhythm[i], d});
    last = d;
    at += rhythm[i];
  }
  return notes;
}

std::vector<uint8_t> BuildSong(const Song& s) {
  Rng rng(s.seed);
  const int bars = static_cast<int>(s.chords.size());
  const int bar = BarTicks(s);
  const int eighth = kPpq / 2;
  const int end = bars * bar;
  std::vector<Track> tracks(5);

  Track& conductor = tracks[0];
  conductor.name = s.file;
  const uint32_t usPerBeat = 60000000u / s.bpm;
  conductor.Meta(0, 0x51,
                 {static_cast<uint8_t>(usPerBeat >> 16), static_cast<uint8_t>(usPerBeat >> 8),
                  static_cast<uint8_t>(usPerBeat)});
  conductor.Meta(0, 0x58, {static_cast<uint8_t>(s.beats), 2, 24, 8});

  const int level = s.level;
  auto setup = [level](Track& t, const char* name, int channel, int program, int volume, int pan,
                       int reverb) {
    t.name = name;
    const uint8_t c = static_cast<uint8_t>(channel);
    if (program >= 0) t.Channel(0, {static_cast<uint8_t>(0xC0 | c), static_cast<uint8_t>(program)});
    t.Channel(0, {static_cast<uint8_t>(0xB0 | c), 7, static_cast<uint8_t>(volume * level / 100)});
    t.Channel(0, {static_cast<uint8_t>(0xB0 | c), 10, static_cast<uint8_t>(pan)});
    t.Channel(0, {static_cast<uint8_t>(0xB0 | c), 91, static_cast<uint8_t>(reverb)});
  };
  setup(tracks[1], "Melody", 0, s.melodyProgram, 110, 64, 50);
  setup(tracks[2], "Harmony", 1, s.harmonyProgram, 80, 44, 60);
  setup(tracks[3], "Bass", 2, s.bassProgram, 100, 64, 20);
  setup(tracks[4], "Drums", kDrumChannel, -1, 90, 64, 40);
  // The pad shares the harmony track on its own channel, under everything.
  tracks[2].Channel(0, {0xC3, static_cast<uint8_t>(s.padProgram)});
  tracks[2].Channel(0, {0xB3, 7, static_cast<uint8_t>(60 * level / 100)});
  tracks[2].Channel(0, {0xB3, 10, 84});
  tracks[2].Channel(0, {0xB3, 91, 80});

  // Melody: new bars composed, restated bars shifted to their own chord.
  std::vector<std::vector<MelodyNote>> melody(bars);
  int last = (s.melodyLow + s.melodyHigh) / 2;
  for (int b = 0; b < bars; ++b) {
    const int from = s.motifPlan[b];
    if (from == b) {
      melody[b] = ComposeBar(s, b, last, rng);
    } else {
      const int shift = s.chords[b] - s.chords[from];
      for (MelodyNote n : melody[from]) {
        n.degree = std::clamp(n.degree + shift, s.melodyLow, s.melodyHigh);
        melody[b].push_back(n);
      }
      last = melody[b].back().degree;
    }
    for (const MelodyNote& n : melody[b]) {
      const int start = b * bar + n.start * eighth;
      const int accent = n.start % (s.beats == 3 ? 6 : 4) == 0 ? 8 : 0;
      tracks[1].Note(0, start, n.length * eighth - 24, Pitch(s.key, n.degree, s.chords[b]),
                     s.melodyVelocity + accent + rng.UpTo(8) - 4);
    }
  }

  // Harmony and pad.
  for (int b = 0; b < bars; ++b) {
    const int root = s.chords[b];
    const int start = b * bar;
    int chord[3] = {Pitch(s.key, root, root), Pitch(s.key, root + 2, root),
                    Pitch(s.key, root + 4, root)};
    // Voice every chord in one middle band so the accompaniment stays level.
    while (chord[0] > 67)
      for (int& p : chord) p -= 12;
    while (chord[0] < 55)
      for (int& p : chord) p += 12;
    for (int i = 0; i < 3; ++i) tracks[2].Note(3, start, bar - 30, chord[i] - 12, 50);
    switch (s.harmonyStyle) {
      case Song::kArpeggio: {
        const int order[6] = {0, 1, 2, 1, 2, 1};
        for (int e = 0; e < s.beats * 2; ++e) {
          const int p = chord[order[e % 6]] + (e % 6 == 2 ? 12 : 0);
          tracks[2].Note(1, start + e * eighth, eighth * 2 - 20, p,
                         58 + (e == 0 ? 10 : 0) + rng.UpTo(6));
        }
        break;
      }
      case Song::kStabs:
        for (int e = 1; e < s.beats * 2; e += 2)
          for (int i = 0; i < 3; ++i)
            tracks[2].Note(1, start + e * eighth, eighth - 40, chord[i], 66 + rng.UpTo(8));
        break;
      case Song::kStrum: {
        const int hits[] = {0, 3, 4, 6};
        for (int h : hits)
          for (int i = 0; i < 3; ++i)
            tracks[2].Note(1, start + h * eighth + i * 12,
                           (h == 6 ? 2 : (h == 3 ? 1 : 2)) * eighth - 30, chord[i],
                           60 + (h == 0 ? 10 : 0) + rng.UpTo(6));
        break;
      }
      case Song::kSustain:
        for (int i = 0; i < 3; ++i) tracks[2].Note(1, start, bar - 40, chord[i], 56);
        break;
    }
  }

  // Bass.
  for (int b = 0; b < bars; ++b) {
    const int root = s.chords[b];
    const int start = b * bar;
    const int r = Pitch(s.key, root, root) - 24;
    const int fifth = Pitch(s.key, root + 4, root) - 24;
    switch (s.bassStyle) {
      case Song::kRootFifth:
        for (int beat = 0; beat < s.beats; ++beat)
          tracks[3].Note(2, start + beat * kPpq, kPpq - 40, beat % 2 == 0 ? r : fifth,
                         beat == 0 ? 96 : 84);
        break;
      case Song::kEighths:
        for (int e = 0; e < s.beats * 2; ++e)
          tracks[3].Note(2, start + e * eighth, eighth - 30, (e % 4 == 3) ? r + 12 : r,
                         e % 2 == 0 ? 98 : 80);
        break;
      case Song::kLong:
        tracks[3].Note(2, start, bar / 2 - 30, r, 90);
        tracks[3].Note(2, start + bar / 2, bar / 2 - 30, (b % 2) ? fifth : r, 80);
        break;
    }
  }

  // Drums: one step per sixteenth; 'X' accent, 'x' normal, 'o' soft.
  const int sixteenth = kPpq / 4;
  for (int b = 0; b < bars; ++b) {
    const std::vector<std::string>& kit = (b % 8 == 7) ? s.fill : s.drums;
    for (const std::string& line : kit) {
      const size_t colon = line.find(':');
      const int note = std::stoi(line.substr(0, colon));
      const std::string pattern = line.substr(colon + 1);
      for (size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (c == '.') continue;
        const int vel = c == 'X' ? 112 : (c == 'x' ? 88 : 58);
        tracks[4].Note(kDrumChannel, b * bar + static_cast<int>(i) * sixteenth, sixteenth - 10,
                       note, vel + rng.UpTo(8) - 4);
      }
    }
    if (b % 8 == 0) tracks[4].Note(kDrumChannel, b * bar, kPpq, 49, b == 0 ? 90 : 100);
  }

  return SerialiseSong(tracks, end);
}

std::vector<int> Repeat(std::initializer_list<int> part, int times) {
  std::vector<int> out;
  for (int i = 0; i < times; ++i) out.insert(out.end(), part);
  return out;
}

std::vector<int> Concat(std::initializer_list<std::vector<int>> parts) {
  std::vector<int> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

std::vector<Song> Songs() {
  std::vector<Song> songs;

  // Title: a gentle waltz in D major, flute over harp.
  songs.push_back(
      {"fantasy01.mid",
       100,
       3,
       {62, false},
       {0, 5, 3, 4, 0, 5, 1, 4, 0, 2, 3, 0, 5, 1, 4, 4, 3, 4, 2, 5, 1, 4, 0, 0},
       {0, 1, 2, 3, 0, 1, 6, 7, 0, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 2, 3, 0, 23},
       2,
       11,
       {{2, 1, 1, 2}, {4, 2}, {2, 2, 1, 1}, {3, 1, 2}},
       73,
       46,
       32,
       49,
       Song::kArpeggio,
       Song::kLong,
       {"36:X...........", "42:....o...o...", "81:........o..."},
       {"36:X...........", "45:........x.x.", "47:....x.x....."},
       0xF01,
       84,
       100});

  // Play tune A: bright and steady in G major.
  songs.push_back(
      {"fantasy04.mid",
       128,
       4,
       {67, false},
       Repeat({0, 4, 5, 3, 0, 4, 3, 4, 5, 3, 0, 4, 5, 2, 3, 4, 0, 4, 5, 3, 1, 4, 0, 0}, 1),
       {0, 1, 2, 3, 0, 1, 6, 7, 8, 9, 10, 11, 8, 9, 14, 15, 0, 1, 2, 3, 20, 21, 22, 23},
       -3,
       7,
       {{2, 2, 1, 1, 2}, {1, 1, 2, 2, 2}, {3, 1, 2, 2}, {2, 1, 1, 1, 1, 2}},
       79,
       25,
       33,
       48,
       Song::kStrum,
       Song::kRootFifth,
       {"36:X.......x.x.....", "38:....X.......X...", "42:x.x.x.x.x.x.x.x."},
       {"36:X.......x.......", "38:....X.....x.xxXX", "42:x.x.x.x.........", "47:........x.x....."},
       0xF04,
       88,
       85});

  // Play tune B: driving, in E minor, square lead over offbeat brass.
  songs.push_back({"up01.mid",
                   152,
                   4,
                   {64, true},
                   Concat({Repeat({0, 5, 2, 6}, 4),
                           Repeat({3, 0, 5, 4}, 2),
                           Repeat({0, 5, 2, 6}, 1),
                           {3, 4, 0, 4}}),
                   {0,  1,  2,  3,  0,  1,  2,  7,  8, 9, 10, 11, 8,  9,  10, 15,
                    16, 17, 18, 19, 16, 17, 18, 23, 0, 1, 2,  3,  28, 29, 30, 31},
                   0,
                   9,
                   {{1, 1, 2, 1, 1, 2}, {2, 1, 1, 2, 2}, {1, 1, 1, 1, 2, 2}, {2, 2, 1, 1, 1, 1}},
                   80,
                   62,
                   38,
                   50,
                   Song::kStabs,
                   Song::kEighths,
                   {"36:X...x...X...x...", "38:....X.......X...", "42:xxxXxxxXxxxXxxxX"},
                   {"36:X...x...X.......", "38:....X...x.xxXXXX", "42:xxxXxxxX........"},
                   0xB01,
                   92,
                   74});

  // Play tune C: dusky and floating, in A minor, vibraphone over electric piano.
  songs.push_back(
      {"A.mid",
       112,
       4,
       {57, true},
       {0, 5, 3, 4, 0, 5, 6, 4, 3, 4, 2, 5, 3, 6, 4, 4, 0, 5, 3, 4},
       {0, 1, 2, 3, 0, 1, 6, 7, 8, 9, 10, 11, 8, 9, 14, 15, 0, 1, 2, 19},
       2,
       11,
       {{3, 3, 2}, {2, 1, 1, 4}, {1, 1, 2, 2, 2}, {4, 2, 2}},
       11,
       4,
       34,
       89,
       Song::kSustain,
       Song::kRootFifth,
       {"36:X.........x.....", "37:........X.......", "51:x.x.x.x.x.x.x.x.", "70:..o...o...o...o."},
       {"36:X.........x.....", "38:........X...x.x.", "51:x.x.x.x.........", "45:..........x.x.x."},
       0xA01,
       86,
       98});

  // Ending: warm and broad in C major, horn over strings.
  songs.push_back({"A'.mid",
                   84,
                   4,
                   {60, false},
                   {0, 3, 4, 0, 5, 3, 1, 4, 0, 2, 3, 4, 5, 3, 4, 0},
                   {0, 1, 2, 3, 4, 5, 6, 7, 0, 1, 2, 11, 12, 13, 14, 15},
                   2,
                   11,
                   {{4, 2, 2}, {2, 2, 4}, {3, 1, 4}, {2, 2, 2, 2}},
                   60,
                   48,
                   42,
                   52,
                   Song::kArpeggio,
                   Song::kLong,
                   {"36:X.......x.......", "51:x...x...x...x...", "38:........o......."},
                   {"36:X.......x.......", "45:........x.x.x.x.", "50:x...x..........."},
                   0xE0D,
                   92,
                   69});

  // Game over: slow and solemn in D minor, oboe over strings.
  songs.push_back({"orc02.mid",
                   72,
                   4,
                   {62, true},
                   {0, 5, 3, 4, 0, 3, 4, 4, 5, 4},
                   {0, 1, 2, 3, 0, 5, 6, 7, 8, 9},
                   0,
                   9,
                   {{4, 2, 2}, {2, 2, 4}, {6, 2}, {3, 1, 4}},
                   68,
                   48,
                   43,
                   49,
                   Song::kSustain,
                   Song::kLong,
                   {"35:X.......x.......", "59:o...o...o...o..."},
                   {"35:X.......x.x.x.x.", "59:o...o..........."},
                   0x0C2,
                   80,
                   84});
  return songs;
}

}  // namespace

bool WriteTunes(const std::string& soundDir) {
  for (const Song& s : Songs()) {
    if (!WriteBytes(soundDir + "/" + s.file, BuildSong(s))) return false;
  }
  return true;
}

}  // namespace assetgen
