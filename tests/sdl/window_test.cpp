// Pictures, and what a window-mode change does to handles.
#include <SDL.h>
#include <SDL_image.h>

#include "platform/sdl/sdl_internal.h"
#include "tests/sdl/sdl_support.h"

namespace {

class Pictures : public SdlPlatformTest {
 protected:
  void SetUp() override {
    SelectBackBuffer(-2);
    ClearBackBuffer(nullptr);
  }
};

// 8 x 4: the left half transparent red, the right half opaque green.
std::string WriteHalfTransparentPng() {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 8, 4, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_Rect left{0, 0, 4, 4};
  SDL_Rect right{4, 0, 4, 4};
  SDL_FillRect(s, &left, SDL_MapRGBA(s->format, 255, 0, 0, 0));
  SDL_FillRect(s, &right, SDL_MapRGBA(s->format, 0, 255, 0, 255));
  const std::string path = TempPath("half.png");
  EXPECT_EQ(IMG_SavePNG(s, path.c_str()), 0);
  SDL_FreeSurface(s);
  return path;
}

std::string WriteBlueJpeg() {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 24, SDL_PIXELFORMAT_RGB24);
  SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 0, 0, 255));
  const std::string path = TempPath("blue.jpg");
  EXPECT_EQ(IMG_SaveJPG(s, path.c_str(), 95), 0);
  SDL_FreeSurface(s);
  return path;
}

TEST_F(Pictures, OpaqueCopiesTransparentHonoursAlpha) {
  const int32_t png = LoadImageFile(WriteHalfTransparentPng().c_str(), 0);
  const int32_t jpeg = LoadImageFile(WriteBlueJpeg().c_str(), 0);
  ASSERT_GE(png, 0);
  ASSERT_GE(jpeg, 0);
  EXPECT_EQ(DrawImage(10, 20, png, 0), 0);
  EXPECT_EQ(DrawImage(10, 30, png, 1), 0);
  EXPECT_EQ(DrawImage(100, 100, jpeg, 1), 0);
  const Frame frame = ReadFrame();
  EXPECT_EQ(frame.At(11, 21), 0xFF0000u);  // alpha ignored
  EXPECT_EQ(frame.At(15, 21), 0x00FF00u);
  EXPECT_EQ(frame.At(11, 31), 0x000000u);  // alpha honoured
  EXPECT_EQ(frame.At(15, 31), 0x00FF00u);
  EXPECT_EQ(frame.At(18, 21), 0x000000u);  // unscaled: 8 wide
  EXPECT_EQ(frame.At(9, 21), 0x000000u);
  EXPECT_NEAR(Blue(frame.At(100, 100)), 255, 4);
  EXPECT_NEAR(Blue(frame.At(115, 115)), 255, 4);
  EXPECT_EQ(frame.At(116, 116), 0u);
}

TEST_F(Pictures, MissingFilesAndBadHandles) {
  EXPECT_EQ(LoadImageFile("Data/Graphic/no-such-picture.png", 0), -1);
  EXPECT_EQ(LoadImageFile(nullptr, 0), -1);
  EXPECT_EQ(DrawImage(0, 0, -1, 0), -1);
  EXPECT_EQ(DrawImage(0, 0, 123456, 0), -1);
}

// A mode change makes every picture and font handle draw nothing, keeps the
// sounds, and brings the default view back; the same mode again changes
// nothing.
TEST_F(Pictures, ModeChangeInvalidatesPicturesAndFontsOnly) {
  const int32_t picture = LoadImageFile(WriteBlueJpeg().c_str(), 0);
  const int32_t font = CreateFontToHandle(nullptr, 24, -1, 3, -1, -1, 0, -1, -1);
  const int32_t sound = LoadSoundEffect(WriteToneWav("mode.wav", 50).c_str(), 1, -1);
  ASSERT_GE(picture, 0);
  ASSERT_GE(font, 0);

  EXPECT_EQ(ChangeWindowMode(1), 1) << "already windowed: nothing to load again";
  EXPECT_EQ(DrawImage(0, 0, picture, 0), 0);

  SetCameraLookAt({0, 0, -100}, {50, 50, 0});
  ASSERT_EQ(ChangeWindowMode(0), 0);
  ClearBackBuffer(nullptr);
  EXPECT_EQ(DrawImage(0, 0, picture, 0), -1);
  EXPECT_EQ(DrawTextWithFont(100, 100, "AB", MakeColour(255, 255, 255), font, 0, 0), -1);
  DrawLineInWorld({90, 200, 0}, {110, 200, 0}, MakeColour(255, 255, 255));
  const Frame frame = ReadFrame();
  EXPECT_EQ(frame.At(5, 5), 0u);
  EXPECT_EQ(frame.At(100, 105), 0u);
  EXPECT_NE(frame.At(100, 280), 0u);  // default view
  if (ProbeAudioOpen()) {
    EXPECT_EQ(PlaySoundEffect(sound, kSoundBackground, 1), 0);
  }

  const int32_t again = LoadImageFile(WriteBlueJpeg().c_str(), 0);
  EXPECT_NE(again, picture);
  EXPECT_EQ(DrawImage(0, 0, again, 0), 0);
  EXPECT_EQ(ChangeWindowMode(1), 0);
  EXPECT_EQ(DrawImage(0, 0, again, 0), -1);
}

// Output pixel (x, y) of the window's back buffer, as RGB, bars included:
// with the logical size set, reads stop at the letterboxed picture.
uint32_t WindowPixel(int x, int y) {
  SDL_RenderSetLogicalSize(sdlRun.renderer, 0, 0);
  SDL_RenderSetViewport(sdlRun.renderer, nullptr);
  const SDL_Rect rect{x, y, 1, 1};
  uint32_t pixel = 0xFFFFFFFFu;
  SDL_RenderReadPixels(sdlRun.renderer, &rect, SDL_PIXELFORMAT_RGB888, &pixel, sizeof pixel);
  SDL_RenderSetLogicalSize(sdlRun.renderer, kScreenWidth, kScreenHeight);
  return pixel & 0xFFFFFFu;
}

// The path of displays faster than 60 Hz: the frame is drawn into a target
// texture and each present copies it to the window, scaled and letterboxed.
// It must look as direct drawing does, through window-mode changes and a
// window resized while the frame is being drawn.
TEST_F(Pictures, FramesDrawnOffScreenAreShownScaledAndLetterboxed) {
  const int32_t jpeg = LoadImageFile(WriteBlueJpeg().c_str(), 0);
  ASSERT_GE(jpeg, 0);
  ProbeForceFrameTarget(true);
  SDL_SetWindowSize(sdlRun.window, 1000, 500);  // wider than 4:3: bars left and right
  PumpWindowEvents();

  auto draw = [&](int32_t picture) {
    EXPECT_EQ(DrawImage(100, 100, picture, 0), 0);
    DrawLineInWorld({90, 200, 0}, {110, 200, 0}, MakeColour(255, 255, 255));
  };
  auto expectFrame = [](const char* when) {
    SCOPED_TRACE(when);
    // Drawn 1:1, as into the back buffer...
    const Frame frame = ReadFrame();
    EXPECT_NEAR(Blue(frame.At(107, 107)), 255, 4);
    EXPECT_EQ(frame.At(117, 117), 0u);
    EXPECT_NE(frame.At(100, 280), 0u);
    // ...and presented scaled into the middle of the window, with black bars.
    PresentFrame();
    int w = 0;
    int h = 0;
    SDL_GetRendererOutputSize(sdlRun.renderer, &w, &h);
    const float scale =
        std::min(w / static_cast<float>(kScreenWidth), h / static_cast<float>(kScreenHeight));
    const float left = (w - kScreenWidth * scale) / 2;
    const float top = (h - kScreenHeight * scale) / 2;
    auto at = [&](float x, float y) {
      return WindowPixel(static_cast<int>(left + x * scale), static_cast<int>(top + y * scale));
    };
    EXPECT_NEAR(Blue(at(108, 108)), 255, 8);
    EXPECT_EQ(at(140, 140), 0u);
    EXPECT_NE(at(100, 280.5f), 0u);
    if (left >= 2) {
      EXPECT_EQ(WindowPixel(static_cast<int>(left) - 2, h / 2), 0u);
    }
  };

  ClearBackBuffer(nullptr);
  draw(jpeg);
  expectFrame("in a window of 1000 x 500");

  // The game's order: clear, switch, reload, draw.
  ClearBackBuffer(nullptr);
  ASSERT_EQ(ChangeWindowMode(0), 0);
  const int32_t reloaded = LoadImageFile(WriteBlueJpeg().c_str(), 0);
  draw(reloaded);
  expectFrame("full screen");
  ClearBackBuffer(nullptr);
  ASSERT_EQ(ChangeWindowMode(1), 0);
  const int32_t again = LoadImageFile(WriteBlueJpeg().c_str(), 0);
  draw(again);
  expectFrame("back in a window");

  // Resized half-way through a frame, as a waiting sound pumps the events.
  ClearBackBuffer(nullptr);
  SDL_SetWindowSize(sdlRun.window, kScreenWidth, 600);
  PumpWindowEvents();
  draw(again);
  expectFrame("resized while drawn");

  ProbeForceFrameTarget(false);
  SDL_SetWindowSize(sdlRun.window, kScreenWidth, kScreenHeight);
  PumpWindowEvents();
}

// The pointer would sit over the picture in full screen: hidden there, from
// the start and after a switch, and shown again in a window.
TEST_F(Pictures, PointerHiddenInFullScreenShownInAWindow) {
  ASSERT_EQ(ChangeWindowMode(0), 0);
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
  ASSERT_EQ(ChangeWindowMode(1), 0);
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);

  PlatformEnd();
  ChangeWindowMode(0);
  ASSERT_EQ(PlatformInit(), 0);
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
  PlatformEnd();
  ChangeWindowMode(1);
  ASSERT_EQ(PlatformInit(), 0);
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
}

}  // namespace
