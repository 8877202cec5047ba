/*
 * Sets a screen and a music choice, calls SelectMusic once and checks the single platform call it
 * makes, if it makes one. Each case starts from ResetGame, so no call or setting carries over from
 * the case before.
 */
#include "screens/music.h"

#include <gtest/gtest.h>

#include <string>

#include "app/frame_loop.h"
#include "state/assets.h"
#include "state/settings.h"
#include "tests/harness.h"

TEST(SelectMusic, PlaysStopsOrLeavesTheTuneByScreenAndChoice) {
  struct Case {
    int32_t screenValue;
    int32_t musicChoice;
    const char* tune;  // nullptr: no music call; "" : stop
  };
  // The title, ending and game over rows give a fixed tune; on setup and play the choice decides,
  // with 0 for silence. Choices outside 0 to 3, here 4 and -1, make no call.
  const Case cases[] = {
      {kTitle, 0, "Data/Sound/fantasy01.mid"},
      {kTitle, 3, "Data/Sound/fantasy01.mid"},
      {kSetup, 0, ""},
      {kSetup, 1, "Data/Sound/fantasy04.mid"},
      {kSetup, 2, "Data/Sound/up01.mid"},
      {kSetup, 3, "Data/Sound/A.mid"},
      {kPlay, 0, ""},
      {kPlay, 2, "Data/Sound/up01.mid"},
      {kSetup, 4, nullptr},
      {kSetup, -1, nullptr},
      {kEnding, 0, "Data/Sound/A'.mid"},
      {kGameOver, 0, "Data/Sound/orc02.mid"},
      {kControls, 1, nullptr},
      {kPause, 1, nullptr},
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
      // Exactly one call: a stop sent ahead of the new tune would fail here too.
      ASSERT_EQ(Fake().calls.size(), 1u);
      EXPECT_EQ(Fake().calls[0].op, FakeOp::PlayMusicFile);
      EXPECT_EQ(Fake().calls[0].text, c.tune);
      EXPECT_EQ(Fake().calls[0].mode, kMusicLoop);
    }
  }
}
