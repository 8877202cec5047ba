// The seam between the game and the machine.
//
// Every operation the game needs from its window, graphics, input and sound
// platform, and nothing else. Two implementations exist and the build picks one
// at link time: platform/sdl/ (the real game) and platform/fake/ (a recorder
// for tests). No library type crosses this header: integers, floats, C strings
// and the Point3 record only.
//
// Conventions that hold for every operation below:
//   - results are 0 for success and -1 for failure unless a line says otherwise;
//   - handles are 32-bit signed; a negative handle is invalid, and every
//     operation handed an invalid handle draws or plays nothing and returns at
//     once;
//   - nothing here reads a clock on the game's behalf: timing in the game is
//     counted in frames, and only WaitForFrame and PresentFrame pace the loop.
#pragma once

#include <cstdint>

// The picture the game draws, in pixels: the back buffer, the default view and
// every position the game draws at are in these units, and the platform
// scales the whole to the window.
constexpr int32_t kScreenWidth = 640;
constexpr int32_t kScreenHeight = 480;

// The game's pace: one pass of the frame loop, and so one frame of the rules,
// this many times a second, whatever the display's own rate.
constexpr int32_t kFramesPerSecond = 60;
// One frame in whole nanoseconds, rounded: the third of a nanosecond that
// each frame is too long adds up to 72 us an hour.
constexpr int64_t kFrameNs = (1'000'000'000 + kFramesPerSecond / 2) / kFramesPerSecond;

// A point or direction in world units. Left-handed world: +x right, +y up,
// +z away from the viewer. One cell of the well is a cube of edge 24.
struct Point3 {
  float x;
  float y;
  float z;
};

// An opaque colour value made by MakeColour; 0 is black.
using Colour = uint32_t;

// Sound play modes of PlaySoundEffect.
enum SoundMode : int32_t {
  kSoundWait = 0,        // return only when the sound has ended (or the window closed)
  kSoundBackground = 1,  // start the sound and return at once
  kSoundLoop = 3,        // start the sound repeating and return at once
};

// Music play mode of PlayMusicFile that repeats the tune until replaced.
constexpr int32_t kMusicLoop = 3;

// ---------------------------------------------------------------------------
// Configuration. Called by startup before PlatformInit, which applies them.

// Screen size (the game passes kScreenWidth and kScreenHeight) and colour
// depth. Records only; full screen keeps the desktop's own mode, and the game
// keeps its pace at any refresh rate (WaitForFrame).
int32_t SetScreenMode(int32_t width, int32_t height, int32_t colourBits);
// 0: the platform writes no log file. Records only.
int32_t SetLogFileEnabled(int32_t enabled);
// The window icon, by the game's icon id (101 is the game's own icon).
int32_t SetWindowIconId(int32_t resourceId);
// The window caption, UTF-8.
int32_t SetWindowTitle(const char* text);

// 1 window, 0 full screen. Before PlatformInit it records the choice (0).
// After it, a change rebuilds the graphics and returns 0: every image and font
// handle made so far becomes invalid (draws nothing from then on), the default
// view returns, sound handles stay valid. The mode already shown does nothing
// and returns 1; -1 when the switch is impossible, and the mode stays as it
// was. Only 0 asks for the pictures and fonts to be loaded again. Called by
// ToggleWindowMode.
int32_t ChangeWindowMode(int32_t windowed);

// ---------------------------------------------------------------------------
// Lifetime.

// Opens the window and starts graphics, input and sound. -1 when the window or
// graphics cannot start; missing sound is not a failure (the game runs silent).
int32_t PlatformInit();
// Releases everything PlatformInit and later calls made. Called once, after
// the frame loop.
int32_t PlatformEnd();

// ---------------------------------------------------------------------------
// Frame.

// Waits until the next pass should begin, so that the pass reads its input
// as late as its frame can still be shown in time. Called by the frame loop
// before the first pass and after every PresentFrame, right before
// PumpWindowEvents. The loop is paced here at kFramesPerSecond, never more:
// by the display's vertical blank where it runs at that rate, each pass
// beginning as late before its blank as the cost of recent frames allows; on
// a faster one the last frame is shown again on the refreshes before the
// next pass, each present waiting for the blank; elsewhere by a timer, where
// a pass begun late brings the next ones in at once, up to six frames
// behind. Only the first call after a present waits (never the one before
// the first pass); a pass that stood still on purpose (a waiting sound, an
// inactive window) is not made good. -1 before PlatformInit, else 0.
int32_t WaitForFrame();
// Handles pending window events without waiting for the frame's time. Returns
// -1 once the window has been closed, else 0. While the window is minimised,
// or has lost the focus it once had, it blocks until the window is active
// again or closed: that time stands still and is not made good.
int32_t PumpWindowEvents();
// -2 selects the back buffer as the draw target; also restores the default view.
// Any other target is refused with -1 and changes nothing.
int32_t SelectBackBuffer(int32_t target);
// Fills the whole draw target with black. The game passes null (no area).
int32_t ClearBackBuffer(const int32_t* area);
// Shows the back buffer at once (waiting for the display's blank where the
// pacing waits for it). Should WaitForFrame not have come since the last
// present, it first waits as that would have, so frames never come faster
// than kFramesPerSecond.
int32_t PresentFrame();

// ---------------------------------------------------------------------------
// Input, by DirectInput keyboard scan code (Escape 1, Enter 28, Tab 15, ...).

// 1 while the key is held, else 0; 0 for a code outside 1..255.
int32_t KeyIsDown(int32_t code);
// Scan codes are below this.
constexpr int32_t kKeyCount = 256;
// Fills kKeyCount bytes, indexed by scan code, with 1 (held) or 0; byte 0,
// which no key owns, is always 0. -1 for a null buffer.
int32_t ReadAllKeys(char* buffer);
// Button mask of pad 1, the first game pad, keyboard not included; 0 without
// a pad and for any other pad number. Bits 0x1 0x2 0x4 0x8: stick down, left,
// right, up; (16 << n): button n.
int32_t ReadPadButtons(int32_t pad);

// ---------------------------------------------------------------------------
// Sound.

// Loads a WAV effect with `buffers` play buffers (1..10) so that that many plays
// overlap. A handle, or -1 (also when no audio device opened).
int32_t LoadSoundEffect(const char* path, int32_t buffers, int32_t unused);
// Plays on the sound's next buffer in turn; fromStart 1 cuts what that buffer
// still plays. Mode kSoundWait keeps handling window events until the sound
// has ended or the window is closed (the next PumpWindowEvents then returns
// -1). -1 for an invalid handle.
int32_t PlaySoundEffect(int32_t handle, int32_t mode, int32_t fromStart);
// Stops any music, then plays the MIDI file; kMusicLoop repeats it. -1 when it
// cannot play (the music is then silent). Never stalls the game for more than
// a frame.
int32_t PlayMusicFile(const char* path, int32_t mode);
// Stops the music.
int32_t StopMusicFile();

// ---------------------------------------------------------------------------
// Drawing, into the kScreenWidth x kScreenHeight back buffer, immediately and
// in call order: no depth test, no culling, no lighting.

// A colour value from 8-bit red, green and blue. Cheap; 0 is black.
Colour MakeColour(int32_t red, int32_t green, int32_t blue);
// Loads a JPEG or PNG picture. A handle, or -1 when the file cannot be read.
int32_t LoadImageFile(const char* path, int32_t flags);
// Draws the whole picture unscaled with its top-left at pixel (x, y).
// transparent 1 honours the picture's alpha, 0 copies it opaque.
int32_t DrawImage(int32_t x, int32_t y, int32_t image, int32_t transparent);
// A font of `size` pixels in the platform's fixed-pitch face that draws
// Japanese. thickness -1: weight 600; type 3: anti-aliased with an outline;
// edgeSize -1: one-pixel outline. The game passes (nullptr, size, -1, 3, -1,
// -1, 0, -1, -1). A handle, or -1.
int32_t CreateFontToHandle(const char* face, int32_t size, int32_t thickness, int32_t type,
                           int32_t charset, int32_t edgeSize, int32_t italic, int32_t dataIndex,
                           int32_t id);
// Draws UTF-8 text with the top-left of its first character cell at (x, y):
// glyphs in `colour`, outline in `edgeColour`. vertical must be 0 (left to
// right); the real platform draws nothing else and returns -1.
// A null or empty text draws nothing and returns 0.
int32_t DrawTextWithFont(int32_t x, int32_t y, const char* text, Colour colour, int32_t font,
                         Colour edgeColour, int32_t vertical);
// Formats like printf into at most 2048 bytes, then draws as DrawTextWithFont
// with edgeColour 0, left to right. A null format draws nothing and returns 0.
int32_t DrawFormatWithFont(int32_t x, int32_t y, Colour colour, int32_t font, const char* format,
                           ...) __attribute__((format(printf, 5, 6)));
// One flat triangle in world space through the current view. filled is 1.
int32_t DrawTriangleInWorld(Point3 p1, Point3 p2, Point3 p3, Colour colour, int32_t filled);
// A one-pixel line between two world points through the current view.
int32_t DrawLineInWorld(Point3 p1, Point3 p2, Colour colour);
// Camera at eye looking at target, world +y made perpendicular to the view as
// its up direction. In force until the next call or the default view returns.
// The default view: camera (320, 240, -d) looking along +z, d = 240 / tan 30°,
// vertical field of view 60°, aspect 4:3, near 0.1 d, far d + 20000; a point
// (x, y, 0) is then drawn at pixel (x, 480 - y).
int32_t SetCameraLookAt(Point3 eye, Point3 target);
// A uniform integer 0..n: floor(u * (n + 1) / 2^32) for a 32-bit MT19937
// output u. Seeded from the clock when the platform starts.
int32_t RandomUpTo(int32_t n);
// Starts RandomUpTo's generator again from `seed`, so that the same seed
// brings the same numbers on every system. Also before PlatformInit.
void SeedRandom(uint32_t seed);
// The seed RandomUpTo's generator last started from.
uint32_t RandomSeed();
// How many numbers RandomUpTo's generator has given since it last started:
// with the seed, its whole state. For the recordings' trace; changes nothing.
uint32_t RandomDraws();
