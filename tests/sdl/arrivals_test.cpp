// Files that come after the game has started, as the browser build's do:
// a picture or an effect loaded while its file is on its way gets its
// handle, draws or sounds nothing, holds nothing up, and comes to life once
// the file is in; one that never comes stays empty, as a missing file does.
#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdio>
#include <string>

#include "tests/sdl/sdl_support.h"

namespace {

class Arrivals : public SdlPlatformTest {
 protected:
  void SetUp() override {
    SelectBackBuffer(-2);
    ClearBackBuffer(nullptr);
  }
  // The middle of the title's picture, which is nowhere black.
  static uint32_t DrawnAtCentre(int32_t image) {
    ClearBackBuffer(nullptr);
    DrawImage(0, 0, image, 0);
    return ProbeReadPixel(320, 240);
  }
};

TEST_F(Arrivals, PictureDrawsOnceItsFileHasCome) {
  const std::vector<uint8_t> bytes = ReadAll(SKORVEL_SOURCE_DIR "/Data/Graphic/bg02.jpg");
  ASSERT_FALSE(bytes.empty());
  const std::string path = TempPath("coming.jpg");
  std::remove(path.c_str());
  ProbeHoldBackFile(path.c_str());
  const int32_t image = LoadImageFile(path.c_str(), 0);
  ASSERT_GE(image, 0);
  EXPECT_EQ(DrawnAtCentre(image), 0u);
  EXPECT_EQ(DrawImage(0, 0, image, 0), -1);

  WriteBytes(path, bytes);
  ProbeFileArrives(path.c_str());
  EXPECT_NE(DrawnAtCentre(image), 0u);
  EXPECT_EQ(DrawImage(0, 0, image, 0), 0);
  // The same as a picture that was there from the start.
  const int32_t there = LoadImageFile(path.c_str(), 0);
  EXPECT_EQ(DrawnAtCentre(image), DrawnAtCentre(there));
  std::remove(path.c_str());
}

TEST_F(Arrivals, PictureThatNeverComesStaysEmpty) {
  const std::string never = TempPath("never.jpg");
  std::remove(never.c_str());
  // Not on its way: refused at once, as before.
  EXPECT_EQ(LoadImageFile(never.c_str(), 0), -1);
  ProbeHoldBackFile(never.c_str());
  const int32_t image = LoadImageFile(never.c_str(), 0);
  ASSERT_GE(image, 0);
  ProbeFileArrives(never.c_str());  // given up on: nothing was written
  EXPECT_EQ(DrawImage(0, 0, image, 0), -1);
  // A file that comes broken is no better.
  const std::string broken = TempPath("broken-coming.jpg");
  std::remove(broken.c_str());
  ProbeHoldBackFile(broken.c_str());
  const int32_t damaged = LoadImageFile(broken.c_str(), 0);
  ASSERT_GE(damaged, 0);
  WriteBytes(broken,
             Damaged(ReadAll(SKORVEL_SOURCE_DIR "/Data/Graphic/bg02.jpg"), Damage::RandomBytes, 5));
  ProbeFileArrives(broken.c_str());
  EXPECT_EQ(DrawImage(0, 0, damaged, 0), -1);
  EXPECT_EQ(DrawnAtCentre(damaged), 0u);
  std::remove(broken.c_str());
}

// Silent while it is on its way, even played to be waited for: the game
// must not stand still for a sound it cannot play.
TEST_F(Arrivals, EffectSoundsOnceItsFileHasCome) {
  if (!ProbeAudioOpen()) GTEST_SKIP() << "no audio device";
  const std::string tone = WriteToneWav("tone.wav", 400);
  const std::string path = TempPath("coming.wav");
  std::remove(path.c_str());
  ProbeHoldBackFile(path.c_str());
  const int32_t sound = LoadSoundEffect(path.c_str(), 2, -1);
  ASSERT_GE(sound, 0);
  const int channel = ProbeSoundChannel(sound, 0);
  ASSERT_GE(channel, 0);
  const Uint32 before = SDL_GetTicks();
  EXPECT_EQ(PlaySoundEffect(sound, kSoundWait, 1), -1);
  EXPECT_LT(SDL_GetTicks() - before, 100u);
  EXPECT_EQ(Mix_Playing(channel), 0);

  ASSERT_EQ(std::rename(tone.c_str(), path.c_str()), 0);
  ProbeFileArrives(path.c_str());
  EXPECT_EQ(PlaySoundEffect(sound, kSoundBackground, 1), 0);
  EXPECT_NE(Mix_Playing(channel), 0);
  Mix_HaltChannel(-1);
  std::remove(path.c_str());
}

}  // namespace
