/*
 * Parses a MIDI file held in memory from header to last track, and derives its playing time and
 * the programs it selects from that same pass. The public functions all go through Walk, which
 * checks the header, cuts out each track chunk and passes it to TrackWellFormed. Optional
 * collectors gather tempo or program changes on the way; a null one leaves the checks as strict.
 * Every read goes through MidiReader, and a failed read ends the whole walk with false.
 */
#include "tunes/midi_check.h"

#include <algorithm>
#include <vector>

namespace {

// Cursor over borrowed bytes, which must outlive it. at_ never passes size_, so size_ - at_ cannot
// wrap.
class MidiReader {
 public:
  MidiReader(const unsigned char* data, size_t size) : data_(data), size_(size) {}
  bool Done() const { return at_ >= size_; }
  bool Byte(unsigned& out) {
    if (at_ >= size_) return false;
    out = data_[at_++];
    return true;
  }
  bool Number(size_t bytes, uint32_t& out) {
    out = 0;
    for (size_t i = 0; i < bytes; ++i) {
      unsigned b = 0;
      if (!Byte(b)) return false;
      out = (out << 8) | b;
    }
    return true;
  }
  // Seven bits a byte, high bit set on all but the last: 0x83 0x60 gives (3 << 7) | 0x60 = 480. A
  // fourth byte that still has its high bit set fails.
  bool VariableLength(uint32_t& out) {
    out = 0;
    for (int i = 0; i < 4; ++i) {
      unsigned b = 0;
      if (!Byte(b)) return false;
      out = (out << 7) | (b & 0x7f);
      if ((b & 0x80) == 0) return true;
    }
    return false;
  }
  bool Skip(uint32_t bytes) {
    // Compared with what is left, because at_ + bytes could overflow where size_t is 32 bits.
    if (bytes > size_ - at_) return false;
    at_ += bytes;
    return true;
  }
  MidiReader Sub(uint32_t bytes) {
    const size_t take = bytes <= size_ - at_ ? bytes : size_ - at_;
    MidiReader sub(data_ + at_, take);
    at_ += take;
    return sub;
  }
  bool Remaining(uint32_t bytes) const { return bytes <= size_ - at_; }

 private:
  const unsigned char* data_;
  size_t size_;
  size_t at_ = 0;
};

// tick counts from the start of the track, not from the previous event.
struct TempoChange {
  uint64_t tick;
  uint32_t microsPerQuarter;
};

// Walks one track's events; true when it ends with end-of-track. Raises
// `ticks` to the track's length in ticks; adds its tempo changes to `tempos`
// and its program changes to `programs` when given.
bool TrackWellFormed(MidiReader track, uint64_t& ticks, std::vector<TempoChange>* tempos,
                     MidiPrograms* programs) {
  uint64_t length = 0;
  unsigned running = 0;
  while (!track.Done()) {
    uint32_t delta = 0;
    unsigned status = 0;
    if (!track.VariableLength(delta) || !track.Byte(status)) return false;
    length += delta;
    if (status == 0xff) {
      unsigned type = 0;
      uint32_t size = 0;
      if (!track.Byte(type) || !track.VariableLength(size)) return false;
      // Number consumes the three payload bytes here, so Skip must not run as well. A tempo event
      // of another size is stepped over and not recorded.
      if (type == 0x51 && size == 3 && tempos != nullptr) {
        uint32_t micros = 0;
        if (!track.Number(3, micros)) return false;
        tempos->push_back({length, micros});
      } else if (!track.Skip(size)) {
        return false;
      }
      if (type == 0x2f) {
        ticks = length > ticks ? length : ticks;
        return true;
      }
    } else if (status == 0xf0 || status == 0xf7) {
      uint32_t size = 0;
      if (!track.VariableLength(size) || !track.Skip(size)) return false;
    } else {
      unsigned first = status;
      // After 90 3C 40, the bytes 3E 40 behind the next delta are another 0x90 message: 3E becomes
      // first and status is taken from running.
      if (status < 0x80) {  // running status: this byte is the first data byte
        if (running == 0) return false;
        status = running;
      } else if (status >= 0xf0) {
        return false;
      } else {
        running = status;
        if (!track.Byte(first)) return false;
      }
      if (first >= 0x80) return false;
      const unsigned kind = status & 0xf0;
      if (kind == 0xc0 && programs != nullptr) {
        // Two 64-bit words a channel: program 70 sets bit 6 of word 1. The check above keeps first
        // under 128, so the index stays 0 or 1.
        programs->programs[status & 0x0f][first >> 6] |= uint64_t{1} << (first & 63);
      }
      if (kind != 0xc0 && kind != 0xd0) {
        unsigned second = 0;
        if (!track.Byte(second) || second >= 0x80) return false;
      }
    }
  }
  // The bytes ran out before an end-of-track event.
  return false;
}

// The whole check; also gives the longest track's length in ticks, the
// header's division and, when asked, every tempo change and program change.
bool Walk(const unsigned char* data, size_t size, uint64_t& ticks, uint32_t& division,
          std::vector<TempoChange>* tempos, MidiPrograms* programs) {
  if (data == nullptr) {
    return false;
  }
  MidiReader file(data, size);
  uint32_t id = 0;
  uint32_t headerSize = 0;
  uint32_t format = 0;
  uint32_t tracks = 0;
  if (!file.Number(4, id) || id != 0x4d546864 || !file.Number(4, headerSize) || headerSize < 6 ||
      !file.Number(2, format) || format > 2 || !file.Number(2, tracks) || tracks == 0 ||
      !file.Number(2, division) || division == 0 || !file.Skip(headerSize - 6)) {
    return false;
  }
  ticks = 0;
  uint32_t found = 0;
  // Skipped chunks don't count towards found, but each pass consumes at least the eight header
  // bytes or fails, so the loop ends.
  while (found < tracks) {
    uint32_t chunkSize = 0;
    if (!file.Number(4, id) || !file.Number(4, chunkSize) || !file.Remaining(chunkSize)) {
      return false;
    }
    MidiReader chunk = file.Sub(chunkSize);
    if (id != 0x4d54726b) continue;  // unknown chunks are allowed and skipped
    if (!TrackWellFormed(chunk, ticks, tempos, programs)) return false;
    ++found;
  }
  return ticks > 0;
}

}  // namespace

bool MidiWellFormed(const unsigned char* data, size_t size) {
  uint64_t ticks = 0;
  uint32_t division = 0;
  return Walk(data, size, ticks, division, nullptr, nullptr);
}

double MidiSeconds(const unsigned char* data, size_t size) {
  uint64_t ticks = 0;
  uint32_t division = 0;
  std::vector<TempoChange> tempos;
  if (!Walk(data, size, ticks, division, &tempos, nullptr)) {
    return -1.0;
  }
  // With the top bit set, tempo plays no part: 0xE728 is 25 frames of 40 ticks, or 1000 ticks a
  // second.
  if ((division & 0x8000) != 0) {
    // Time code: frames a second (stored negated) times ticks a frame.
    const int framesPerSecond = -static_cast<int8_t>(division >> 8);
    const int ticksPerFrame = static_cast<int>(division & 0xff);
    if (framesPerSecond <= 0 || ticksPerFrame == 0) return -1.0;
    return static_cast<double>(ticks) / (framesPerSecond * ticksPerFrame);
  }
  // A later change at the same tick wins, as a player that reads the tracks
  // in order applies both.
  std::stable_sort(tempos.begin(), tempos.end(),
                   [](const TempoChange& a, const TempoChange& b) { return a.tick < b.tick; });
  double seconds = 0.0;
  uint64_t at = 0;
  uint32_t micros = 500000;  // 120 beats a minute until the file says otherwise
  for (const TempoChange& change : tempos) {
    // Changes at or past the end add no time, and stopping here keeps ticks - at from wrapping.
    if (change.tick >= ticks) break;
    seconds += static_cast<double>(change.tick - at) * micros / (1e6 * division);
    at = change.tick;
    micros = change.microsPerQuarter;
  }
  return seconds + static_cast<double>(ticks - at) * micros / (1e6 * division);
}

bool MidiProgramsUsed(const unsigned char* data, size_t size, MidiPrograms& out) {
  out = MidiPrograms{};
  for (auto& channel : out.programs) channel[0] = 1;
  uint64_t ticks = 0;
  uint32_t division = 0;
  if (!Walk(data, size, ticks, division, nullptr, &out)) {
    // Walk may have recorded programs before it failed, and program 0 was already set for each
    // channel.
    out = MidiPrograms{};
    return false;
  }
  return true;
}
