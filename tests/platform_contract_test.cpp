/*
 * Runs the shared contract table on the fake platform, with the contract's keys and pad copied
 * into its state.
 */
#include "tests/platform_contract.h"

#include <algorithm>

#include "platform/fake/fake_platform.h"

TEST(PlatformContract, TheFakeKeepsEveryPromise) {
  FakeReset();
  ASSERT_EQ(PlatformInit(), 0);
  CheckPlatformContract({[](const char* keys, int32_t pad) {
    std::copy(keys, keys + 256, Fake().keys);
    Fake().pad = pad;
  }});
  PlatformEnd();
  FakeReset();
}
