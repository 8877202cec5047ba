// Every data file in turn, broken in several ways, through the real loaders:
// the game must go on (an invalid handle, or a picture or sound that plays)
// and never crash, hang or read past what it was given.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "tests/sdl/sdl_support.h"

namespace {

namespace fs = std::filesystem;

class BadData : public SdlPlatformTest {};

TEST_F(BadData, EveryFileBrokenInTurnLoadsAsInvalidOrPlaysWithoutHarm) {
  const fs::path data = fs::path(SKORVEL_SOURCE_DIR) / "Data";
  std::vector<fs::path> files;
  for (const char* folder : {"Graphic", "Sound"}) {
    for (const auto& entry : fs::directory_iterator(data / folder)) files.push_back(entry.path());
  }
  ASSERT_EQ(files.size(), 26u);

  int32_t invalid = 0;
  int32_t loaded = 0;
  uint32_t seed = 1;
  for (const fs::path& file : files) {
    const std::vector<uint8_t> original = ReadAll(file);
    ASSERT_FALSE(original.empty()) << file;
    for (Damage damage : kEveryDamage) {
      SCOPED_TRACE(testing::Message() << file.filename() << " damage " << static_cast<int>(damage));
      const std::string path = TempPath("broken" + file.extension().string());
      WriteBytes(path, Damaged(original, damage, seed++));
      const std::string ext = file.extension().string();
      if (ext == ".jpg" || ext == ".png") {
        const int32_t image = LoadImageFile(path.c_str(), 0);
        (image < 0 ? invalid : loaded) += 1;
        DrawImage(0, 0, image, 0);
        DrawImage(10, 10, image, 1);
        PresentFrame();
      } else if (ext == ".wav") {
        const int32_t sound = LoadSoundEffect(path.c_str(), 3, -1);
        (sound < 0 ? invalid : loaded) += 1;
        EXPECT_EQ(PlaySoundEffect(sound, kSoundBackground, 1) == -1, sound < 0);
        PlaySoundEffect(sound, kSoundWait, 1);
      } else {
        ASSERT_EQ(ext, ".mid");
        const int32_t result = PlayMusicFile(path.c_str(), kMusicLoop);
        (result < 0 ? invalid : loaded) += 1;
        // A synthesizer stuck on it would stop the mixer.
        ASSERT_TRUE(PlayFramesWhileTheMixerRuns(100));
        StopMusicFile();
      }
      std::remove(path.c_str());
    }
  }
  // Empty and random files must be refused; a file cut in half may still decode.
  EXPECT_GE(invalid, 26 * 2);
  EXPECT_EQ(invalid + loaded, 26 * 4);
  // The platform is still whole: the real files load and play after all that.
  EXPECT_GE(LoadImageFile((data / "Graphic/bg01.jpg").string().c_str(), 0), 0);
  EXPECT_GE(LoadSoundEffect((data / "Sound/cursor.wav").string().c_str(), 3, -1), 0);
  EXPECT_EQ(PlayMusicFile((data / "Sound/orc02.mid").string().c_str(), kMusicLoop), 0);
  StopMusicFile();
}

}  // namespace
