// What the stream music backend and the tool that records its tunes agree on.
// The tunes are recorded ahead of time from the MIDI files by the same
// synthesizer, soundfont and level as the live FluidSynth backend, so a tune
// sounds the same however it reaches the mixer.
#pragma once

// The recording of "<folder>/<name>.mid" is "<folder>/<name>.ogg".
constexpr const char* kRecordingExtension = ".ogg";
// The reference soundfont the levels are set with.
constexpr const char* kRecordingSoundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";
// The mixer's rate, so that nothing resamples the recording on its way out.
constexpr int kRecordingRate = 44100;
