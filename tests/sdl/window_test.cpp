#include <gtest/gtest.h>

#include "platform/platform.h"

TEST(SdlPlatform, Placeholder) { GTEST_SKIP() << "the SDL layer is being written"; }
