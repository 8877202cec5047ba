// The level the tunes are synthesized at, shared by the game's synthesizer
// and by anything that renders the same tunes ahead of time, so that a tune
// sounds equally loud however it reaches the mixer.
#pragma once

// FluidSynth's output gain with the reference soundfont, TimGM6mb. With the
// tunes' own volumes it sets the music about 6 dB under the effects' median
// loudness (FluidR3 lands within 6 dB of that). Higher, and the music's
// loudest moments leave too little room for the effects over it.
constexpr double kSynthGain = 0.215;
