// Hooks into the SDL platform for its tests and benchmarks only. The game
// never includes this header.
#pragma once

#include <cstdint>

// The back buffer's colour at logical pixel (x, y) as 0xRRGGBB, read before
// PresentFrame. 0xFFFFFFFF when nothing can be read there.
uint32_t ProbeReadPixel(int32_t x, int32_t y);
// The whole 640 x 480 back buffer, row by row, as 0xRRGGBB values.
bool ProbeReadBackBuffer(uint32_t* pixels);
// Textures alive now: images and cached texts.
int32_t ProbeLiveTextureCount();
// Textures made since PlatformInit, whether or not they still live.
int64_t ProbeTexturesCreated();
// Empties the text cache: the next draw of any text renders and uploads it
// afresh, as on its first frame.
void ProbeFlushTextCache();
// Rasterises every draw queued so far, so that a measurement includes it.
void ProbeFlushRenderer();
// Whether the mixer opened an audio device.
bool ProbeAudioOpen();
// 1 while a tune plays (a tune played once stops at its end), or waits for
// its instruments to load.
int32_t ProbeMusicPlaying();
// 1 while the tune asked for waits for its instruments to load.
int32_t ProbeMusicWaiting();
// The soundfont the music plays with, as found; empty without music and
// while it is still loading.
const char* ProbeSoundFont();
// The longest time the synthesizer took to render one buffer of the audio
// callback since the last call, in nanoseconds; then starts again.
uint64_t ProbeLongestMusicRenderNs();
// The mixer channel that buffer `buffer` of a sound plays on, or -1.
int32_t ProbeSoundChannel(int32_t sound, int32_t buffer);
// 1 once the first frames have shown that presents wait for the vertical
// blank (of a 60 Hz or a faster display), 0 while they are being measured or
// when the timer paces.
int32_t ProbeVsyncTrusted();
// From the next PlatformInit on, every wait of the frame pacer goes through
// `sleep`, which must sleep with SleepUntilNs(when) itself; null puts
// SleepUntilNs back. A test sees each pass's wait begin and end there, after
// the present of the pass before and before the events of its own.
void ProbeSleepThrough(void (*sleep)(int64_t when));
// on: every frame from the next ClearBackBuffer or SelectBackBuffer on (and
// the current one at once) is drawn into the 640 x 480 target texture that
// faster displays use, whatever the pacing; off: as the pacing wants.
void ProbeForceFrameTarget(bool on);
// The DirectInput scan code that an SDL scancode maps to, 0 for none.
int32_t ProbeScanCodeOf(int32_t sdlScancode);
// From now on the keyboard reads as these 256 bytes, indexed by scan code
// (non-zero held), and the pad as this mask, whatever SDL reports; the keys
// are copied. Windowless runs have no keyboard to press.
void ProbeOverrideInput(const char* keys256, int32_t padMask);
// Back to SDL's keyboard and pad.
void ProbeClearInputOverride();
// From now on `path` (as the game names it) is on its way while a load cannot
// open it, as the browser build's files are until they have come.
void ProbeHoldBackFile(const char* path);
// `path` has come: the loads that wait for it may try again.
void ProbeFileArrives(const char* path);
