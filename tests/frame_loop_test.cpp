#include <gtest/gtest.h>

#include "app/frame_loop.h"
#include "tests/harness.h"

TEST(FrameLoop, StartupConfiguresThePlatform) {
  ASSERT_EQ(StartFreshGame(), 0);
  EXPECT_EQ(FakeCallsOf(FakeOp::SetWindowTitle).at(0).text, "Skorvel Blimet 1.22");
}
