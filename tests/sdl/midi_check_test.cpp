/*
 * Checks two functions on Standard MIDI Files built in memory: one tells whether a buffer is well
 * formed, the other gives its playing time in seconds. Small helpers join byte strings into header
 * and track chunks, so a case spells out just the bytes it is about. Each test runs a table of
 * named files through one function and compares the result with the row's expected value. No file
 * is read from disk, and the tests share only constant byte strings.
 */
#include "tunes/midi_check.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

// Joins the parts in order into a new buffer; an empty part adds nothing.
Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& part : parts) {
    out.insert(out.end(), part.begin(), part.end());
  }
  return out;
}

// MIDI files store numbers high byte first, whatever the host's order. Each cast keeps the low
// eight bits of its shift, so 100 becomes 0, 0, 0, 100.
Bytes Be32(uint32_t v) {
  return {static_cast<unsigned char>(v >> 24), static_cast<unsigned char>(v >> 16),
          static_cast<unsigned char>(v >> 8), static_cast<unsigned char>(v)};
}

// A header chunk: format, track count, ticks per quarter note.
Bytes Header(unsigned format, unsigned tracks, unsigned division = 96) {
  // Format and track count are written as a zero and one byte, so values above 255 would be cut.
  // The division keeps both bytes: 0xe728 becomes 0xe7, 0x28.
  return Cat({{'M', 'T', 'h', 'd'},
              Be32(6),
              {0, static_cast<unsigned char>(format), 0, static_cast<unsigned char>(tracks),
               static_cast<unsigned char>(division >> 8), static_cast<unsigned char>(division)}});
}

// A chunk of `id` holding exactly these bytes, its length stated truly.
Bytes Chunk(const char* id, const Bytes& body) {
  // Reads four characters of `id` without checking, so it must have at least that many.
  return Cat({{static_cast<unsigned char>(id[0]), static_cast<unsigned char>(id[1]),
               static_cast<unsigned char>(id[2]), static_cast<unsigned char>(id[3])},
              Be32(static_cast<uint32_t>(body.size())),
              body});
}

// A delta time of 0, then the end-of-track meta event with a length of 0.
const Bytes kEndOfTrack = {0x00, 0xff, 0x2f, 0x00};
// One note of 96 ticks, then the end of the track.
const Bytes kNote = {0x00, 0x90, 60, 0x60, 0x60, 0x80, 60, 0x40};
// Built from the two constants above, which must stay defined before it: within one source file,
// globals are initialized in order.
const Bytes kGoodTrack = Cat({kNote, kEndOfTrack});

}  // namespace

TEST(MidiCheck, AcceptsWellFormedFilesAndRefusesBrokenOnes) {
  struct Case {
    const char* name;
    Bytes file;
    bool wellFormed;
  };
  const Bytes good = Cat({Header(0, 1), Chunk("MTrk", kGoodTrack)});
  Bytes cut = good;
  // Drops the last three bytes, ff 2f 00. The track chunk still states 12 bytes, but 9 remain.
  cut.resize(good.size() - 3);
  // The chunk is put together by hand because Chunk() states the true length. The first number is
  // "MTrk" in ASCII; the length says 100 where 12 bytes follow.
  Bytes overlong = Cat({Header(0, 1), Be32(0x4d54726b), Be32(100), kGoodTrack});
  // In the running status row, the bytes 0x30, 62, 0x60 are a delta time and two data bytes, so
  // the 0x90 before them still applies. The last row is complete in form but refused, as its only
  // event is at tick 0.
  const Case cases[] = {
      {"one track with a note", good, true},
      {"format 1, two tracks",
       Cat({Header(1, 2), Chunk("MTrk", kGoodTrack),
            Chunk("MTrk", Cat({{0x00, 0xc0, 5}, kEndOfTrack}))}),
       true},
      {"an unknown chunk before the track is skipped",
       Cat({Header(0, 1), Chunk("XYZW", {1, 2, 3}), Chunk("MTrk", kGoodTrack)}), true},
      {"running status, meta and sysex events",
       Cat({Header(0, 1), Chunk("MTrk", Cat({{0x00, 0x90, 60, 0x60, 0x30, 62, 0x60},
                                             {0x00, 0xff, 0x51, 0x03, 0x07, 0xa1, 0x20},
                                             {0x00, 0xf0, 0x02, 0x7e, 0xf7},
                                             {0x60, 0x80, 60, 0x40},
                                             kEndOfTrack}))}),
       true},
      {"nothing at all", {}, false},
      {"the file cut short", cut, false},
      {"a track chunk longer than the file", overlong, false},
      {"not a MIDI header", Cat({{'R', 'I', 'F', 'F'}, Be32(6), {0, 0, 0, 1, 0, 96}}), false},
      {"header shorter than 6 bytes", Cat({{'M', 'T', 'h', 'd'}, Be32(4), {0, 0, 0, 1}}), false},
      {"format 3", Cat({Header(3, 1), Chunk("MTrk", kGoodTrack)}), false},
      {"no tracks", Header(0, 0), false},
      {"a division of 0", Cat({Header(0, 1, 0), Chunk("MTrk", kGoodTrack)}), false},
      {"fewer tracks than the header says", Cat({Header(1, 2), Chunk("MTrk", kGoodTrack)}), false},
      {"a track without end-of-track", Cat({Header(0, 1), Chunk("MTrk", kNote)}), false},
      {"running status with no status before it",
       Cat({Header(0, 1), Chunk("MTrk", Cat({{0x00, 60, 0x60}, kEndOfTrack}))}), false},
      {"a data byte with its top bit set",
       Cat({Header(0, 1), Chunk("MTrk", Cat({{0x00, 0x90, 0x80, 0x60}, kEndOfTrack}))}), false},
      {"a system status that is not sysex or meta",
       Cat({Header(0, 1), Chunk("MTrk", Cat({{0x00, 0xf2, 0x00, 0x00}, kEndOfTrack}))}), false},
      {"a length of five bytes", Cat({Header(0, 1), Chunk("MTrk", {0x80, 0x80, 0x80, 0x80, 0x00})}),
       false},
      {"no ticks to loop over", Cat({Header(0, 1), Chunk("MTrk", kEndOfTrack)}), false},
  };
  for (const Case& c : cases) {
    // A mismatch does not end the loop, so one run reports every failing row by name.
    EXPECT_EQ(MidiWellFormed(c.file.data(), c.file.size()), c.wellFormed) << c.name;
  }
  // The empty vector in the table may or may not hand over a null pointer; this call surely does.
  EXPECT_FALSE(MidiWellFormed(nullptr, 0));
}

// The time after which a looping player starts the tune again: the longest
// track under the tempo map, wherever in the tracks the tempo changes.
TEST(MidiCheck, SecondsFollowTheTempoChanges) {
  // Its delta time is 0, so the tempo changes at whatever tick the event is placed after.
  const Bytes halfSpeed = {0x00, 0xff, 0x51, 0x03, 0x0f, 0x42, 0x40};  // 1,000,000 us a quarter
  const Bytes twoNotes = Cat({kNote, kNote, kEndOfTrack});             // 192 ticks
  struct Case {
    const char* name;
    Bytes file;
    double seconds;
  };
  // With 96 ticks a quarter, 192 ticks are two quarters: 2 x 0.5 s = 1.0 s by default, or 0.5 +
  // 1.0 = 1.5 s when the second is slowed. Delta times above 127 take two bytes of seven bits
  // each: 0x81 0x40 is 128 + 64 = 192, and 0x83 0x00 is 3 x 128 = 384, four quarters or 2.0 s. In
  // 0xe728 the high byte is -25 and the low byte 40, giving 1000 ticks a second whatever the
  // tempo.
  const Case cases[] = {
      {"120 beats a minute until told otherwise", Cat({Header(0, 1), Chunk("MTrk", twoNotes)}),
       1.0},
      {"a slower tempo after the first note",
       Cat({Header(0, 1), Chunk("MTrk", Cat({kNote, halfSpeed, kNote, kEndOfTrack}))}), 1.5},
      {"the tempo in a track of its own, the notes in another",
       Cat({Header(1, 2),
            Chunk("MTrk", Cat({{0x60, 0xff, 0x51, 0x03, 0x0f, 0x42, 0x40}, kEndOfTrack})),
            Chunk("MTrk", twoNotes)}),
       1.5},
      {"a tempo change after the end does not count",
       Cat({Header(1, 2), Chunk("MTrk", twoNotes),
            Chunk("MTrk", Cat({{0x81, 0x40, 0xff, 0x51, 0x03, 0x0f, 0x42, 0x40}, kEndOfTrack}))}),
       1.0},
      {"a silent last track longer than the notes sets the length",
       Cat({Header(1, 2), Chunk("MTrk", twoNotes), Chunk("MTrk", {0x83, 0x00, 0xff, 0x2f, 0x00})}),
       2.0},
      {"time code: 25 frames of 40 ticks a second",
       Cat({Header(0, 1, 0xe728), Chunk("MTrk", twoNotes)}), 192.0 / 1000.0},
  };
  for (const Case& c : cases) {
    // Compares within a few units of the last place, since the sums are floating point.
    EXPECT_DOUBLE_EQ(MidiSeconds(c.file.data(), c.file.size()), c.seconds) << c.name;
  }
  // Without its end-of-track this file is not well formed, and the length comes back as -1, which
  // no real duration can equal.
  const Bytes cut = Cat({Header(0, 1), Chunk("MTrk", kNote)});
  EXPECT_EQ(MidiSeconds(cut.data(), cut.size()), -1.0);
}
