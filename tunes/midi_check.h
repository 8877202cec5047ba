// The well-formedness check that a MIDI file passes before the synthesizer
// sees it.
//
// FluidSynth's player trusts the file it is given: on a track that runs past
// its chunk (a cut-off file) a looping player retries on the audio thread
// forever, holding the mixer's lock and so hanging the game. Only a file that
// parses cleanly to every track's end, and has some length to loop over, is
// handed to it.
#pragma once

#include <cstddef>
#include <cstdint>

// true when the bytes are a standard MIDI file (format 0, 1 or 2) whose
// header and every announced track parse to the end, each track closed by
// end-of-track, and the longest track lasts at least one tick. Chunks of
// other kinds are skipped. Reads nothing outside data[0..size).
bool MidiWellFormed(const unsigned char* data, size_t size);

// How long the longest track lasts, in seconds, under the file's tempo
// changes (120 beats a minute before the first): the time after which a
// looping player starts the tune again. -1 when the file is not well formed.
double MidiSeconds(const unsigned char* data, size_t size);

// The programs a MIDI file selects, per channel; bit p of programs[c] is set
// when the file sends program change p on channel c. Every channel also
// counts program 0, which it sounds with until a program change.
struct MidiPrograms {
  uint64_t programs[16][2];
};

// Fills `out` for a file that MidiWellFormed accepts; false (and `out`
// empty) for any other.
bool MidiProgramsUsed(const unsigned char* data, size_t size, MidiPrograms& out);
