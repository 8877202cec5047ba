#include <gtest/gtest.h>

#include <string>

#include "app/assets.h"
#include "app/frame_loop.h"
#include "app/settings.h"
#include "tests/harness.h"

TEST(SelectMusic, PlaysStopsOrLeavesTheTuneByScreenAndChoice) {
  struct Case {
    int32_t screenValue;
    int32_t musicChoice;
    const char* tune;  // nullptr: no music call; "" : stop
  };
  const Case cases[] = {
      {Title, 0, "Data/Sound/fantasy01.mid"},
      {Title, 3, "Data/Sound/fantasy01.mid"},
      {::Setup, 0, ""},
      {::Setup, 1, "Data/Sound/fantasy04.mid"},
      {::Setup, 2, "Data/Sound/up01.mid"},
      {::Setup, 3, "Data/Sound/A.mid"},
      {::Play, 0, ""},
      {::Play, 2, "Data/Sound/up01.mid"},
      {::Setup, 4, nullptr},
      {::Setup, -1, nullptr},
      {Ending, 0, "Data/Sound/A'.mid"},
      {GameOver, 0, "Data/Sound/orc02.mid"},
      {Controls, 1, nullptr},
      {Pause, 1, nullptr},
      {1, 1, nullptr},
      {42, 1, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "screen " << c.screenValue << " choice " << c.musicChoice);
    ResetGame();
    screen = static_cast<Screen>(c.screenValue);
    settings.musicChoice = c.musicChoice;
    SelectMusic();
    if (c.tune == nullptr) {
      EXPECT_TRUE(Fake().calls.empty());
    } else if (std::string(c.tune).empty()) {
      ASSERT_EQ(Fake().calls.size(), 1u);
      EXPECT_EQ(Fake().calls[0].op, FakeOp::StopMusicFile);
    } else {
      ASSERT_EQ(Fake().calls.size(), 1u);
      EXPECT_EQ(Fake().calls[0].op, FakeOp::PlayMusicFile);
      EXPECT_EQ(Fake().calls[0].text, c.tune);
      EXPECT_EQ(Fake().calls[0].a[0], kMusicLoop);
    }
  }
}
