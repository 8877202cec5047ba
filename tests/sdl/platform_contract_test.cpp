/*
 * Runs the shared contract checks against the SDL platform.
 */
#include "tests/platform_contract.h"

#include "platform/sdl/sdl_probe.h"
#include "tests/sdl/sdl_support.h"

using PlatformContract = SdlPlatformTest;

TEST_F(PlatformContract, TheSdlPlatformKeepsEveryPromise) {
  CheckPlatformContract({ProbeOverrideInput});
  // The suite's platform outlives this test; an override could too.
  ProbeClearInputOverride();
}
