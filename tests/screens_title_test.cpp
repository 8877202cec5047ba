/*
 * Checks the title screen from its prompt through both menus and out to the setup and controls
 * screens, along with the menu list helpers it relies on. Tests plant a phase, cursor or frame
 * number in the shared state, step frames with chosen keys, and read back the state and the fake's
 * record of the latest frame. Colours and the cursor's position depend on frameCount, so the
 * number and parity of the frames stepped matter: an extra StepFrame shifts what later lines
 * expect. Scripted random rolls have to be queued just before the even frame that uses them.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "app/frame_loop.h"
#include "app/input.h"
#include "screens/controls.h"
#include "screens/menu_list.h"
#include "screens/title.h"
#include "state/assets.h"
#include "state/settings.h"
#include "tests/harness.h"
#include "tests/render_test_util.h"
#include "tests/screens_support.h"

namespace {

// The parts of a recorded text call that tests of the title's name compare.
struct TextDraw {
  int32_t x;
  int32_t y;
  std::string text;
  Colour colour;
};

// Picks texts by font handle and keeps the order in which they were drawn. The handle is read from
// `assets` at each call, because a window switch replaces the fonts.
std::vector<TextDraw> LargeTexts() {
  std::vector<TextDraw> out;
  for (const FakeCall& call : FakeCallsOf(FakeOp::DrawText)) {
    if (call.handle == assets.fonts.largeFont) {
      out.push_back({call.x, call.y, call.text, call.colour});
    }
  }
  return out;
}

// The colour of the name's two whole-word copies, the part of the name that
// changes; where every letter goes, and in which colour, is in the picture
// table.
void ExpectNameCopies(Colour copy) {
  std::vector<std::string> words;
  for (const TextDraw& draw : LargeTexts()) {
    if (draw.text == "Skorvel" || draw.text == "Blimet") {
      words.push_back(draw.text);
      EXPECT_EQ(draw.colour, copy) << draw.text;
    }
  }
  // Comparing the whole list, not just the colours, makes a missing, repeated or swapped copy
  // fail; without it the loop would pass when neither word was drawn.
  EXPECT_EQ(words, (std::vector<std::string>{"Skorvel", "Blimet"}));
}

bool PromptShown() { return FindText("PUSH Z BUTTON !") != nullptr; }

// The colour of the selected label's upper pass (the one drawn at x = 250).
Colour LabelColour(const std::string& label) {
  for (const FakeCall& call : FakeCallsOf(FakeOp::DrawText)) {
    if (call.text == label && call.x == 250) {
      return call.colour;
    }
  }
  // ADD_FAILURE does not leave the function, so some value must still be returned; the test has
  // failed by then.
  ADD_FAILURE() << label << " not drawn";
  return 0xdeadbeef;
}

}  // namespace

TEST(TitleScreen, FromTheFirstFrameThroughThePromptToTheMainMenu) {
  ASSERT_EQ(StartFreshGame(), 0);

  // Frame 1 is odd: nothing rolled yet, so the words' copies are black.
  ASSERT_TRUE(StepFrame());
  ExpectNameCopies(0);
  EXPECT_TRUE(PromptShown());
  EXPECT_TRUE(ImageDraws(assets.images.cursor).empty()) << "no cursor while the prompt waits";

  // Even frames roll red, green and blue, in that order.
  ScriptDecoration({{96, 10}, {96, 20}, {96, 30}});
  ASSERT_TRUE(StepFrame());
  // Each roll has 64 added to it: 10, 20 and 30 become 74, 84 and 94.
  ExpectNameCopies(MakeColour(74, 84, 94));

  // The prompt blinks: 16 frames shown, 8 hidden, in every 24.
  while (frameCount < 23) {
    // Runs frames 3 to 23: the prompt shows up to 15 and is hidden from 16 on. Stopping at 23
    // leaves frame 24 for the rolls scripted next, and as 24 % 24 is 0 the prompt is visible again
    // on it.
    ASSERT_TRUE(StepFrame());
    EXPECT_EQ(PromptShown(), frameCount % 24 < 16) << frameCount;
  }

  ScriptDecoration({{96, 1}, {96, 2}, {96, 3}});
  // Z on frame 24: the chime waits, the prompt is still drawn, no menu yet.
  HoldKeys({kKeyZ});
  ASSERT_TRUE(StepFrame());
  EXPECT_EQ(SoundsPlayed(), (std::vector<SoundPlay>{{assets.sounds.pikoon, kSoundWait}}));
  // The phase changes on the press frame, but that frame still draws what the old phase shows; the
  // menu appears one frame later.
  EXPECT_EQ(titleScreen.titlePhase, kMainMenu);
  EXPECT_TRUE(PromptShown());
  EXPECT_EQ(FindText("MAIN GAME"), nullptr);
  EXPECT_TRUE(ImageDraws(assets.images.cursor).empty());
  const int32_t keptRgb[3] = {65, 66, 67};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(titleScreen.titleRgb[i], keptRgb[i])
        << "frame 24 still rolls, before the press is seen";
  }

  // The first menu comes on odd frame 25: its selection is still black.
  ReleaseAllKeys();
  ASSERT_TRUE(StepFrame());
  EXPECT_FALSE(PromptShown());
  EXPECT_EQ(LabelColour("MAIN GAME"), 0u);
  EXPECT_EQ(LabelColour("OPTION"), MakeColour(100, 100, 100));

  // From now on even frames roll the highlight, never the name again.
  ScriptDecoration({{64, 5}});
  // Frame 26 takes a single roll for all three channels, 64 + 5 = 69, so the highlight is a grey.
  ASSERT_TRUE(StepFrame());
  EXPECT_EQ(LabelColour("MAIN GAME"), MakeColour(69, 69, 69));
  ASSERT_TRUE(StepFrame());
  EXPECT_EQ(LabelColour("MAIN GAME"), MakeColour(69, 69, 69)) << "odd frames keep it";
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(titleScreen.titleRgb[i], keptRgb[i]);
  }
  ExpectNameCopies(MakeColour(keptRgb[0], keptRgb[1], keptRgb[2]));
}

// Callers hold the slot within 0..5; outside it, and on a slot with nothing
// to confirm, nothing runs.
TEST(MenuList, ConfirmRunsOnlyAnItemsOwnConfirm) {
  // Static, because the lambdas in the menu are plain function pointers and cannot capture a local
  // variable.
  static int32_t confirmed = 0;
  static constexpr Menu kMenu = {{
      {"RUNS", [] { ++confirmed; }, nullptr},
      {"ADJUSTS ONLY", nullptr, [](int32_t) { confirmed += 100; }},
  }};
  EXPECT_EQ(ItemAt(kMenu, 0), &kMenu.items[0]);
  EXPECT_EQ(ItemAt(kMenu, 5), &kMenu.items[5]) << "an empty slot is still a slot";
  EXPECT_EQ(ItemAt(kMenu, -1), nullptr);
  EXPECT_EQ(ItemAt(kMenu, 6), nullptr);
  // -1 and 6 lie outside the menu, 1 can only be adjusted, 2 and 5 are empty. The adjust function
  // adds 100, so calling it by mistake would not look like a confirm.
  for (int32_t slot : {-1, 1, 2, 5, 6}) {
    ConfirmItem(kMenu, slot);
    EXPECT_EQ(confirmed, 0) << "slot " << slot;
  }
  ConfirmItem(kMenu, 0);
  EXPECT_EQ(confirmed, 1);
}

// With r = frame % 40, the offset is -40 + r / 4 while r is below 20 and -35 - (r - 20) / 4 from
// there on: frame 11 gives -38 and frame 35 also -38. In C++ the remainder takes the sign of the
// frame, so negative frames swing further left: -39 / 4 is -9, giving -49, and INT32_MIN leaves
// -8, giving -42.
TEST(MenuList, CursorBobsByTheSignedRemainderOfTheFrame) {
  struct Case {
    int32_t frame;
    int32_t dx;
  };
  // clang-format off
  const Case cases[] = {
      {40, -40}, {3, -40},  {4, -39},  {11, -38}, {19, -36},  {20, -35},  {23, -35},
      {24, -36}, {35, -38}, {39, -39}, {59, -36}, {-5, -41}, {-39, -49}, {INT32_MIN, -42},
  };
  // clang-format on
  for (const Case& c : cases) {
    ASSERT_EQ(StartFreshGame(), 0);
    titleScreen.titlePhase = kMainMenu;
    titleScreen.titleCursor = 2;
    // StepFrame adds one before drawing, so the frame before is planted. The subtraction is done
    // unsigned because INT32_MIN - 1 would overflow a signed integer, which is undefined;
    // unsigned, it wraps to INT32_MAX.
    frameCount = static_cast<int32_t>(static_cast<uint32_t>(c.frame) - 1u);
    ASSERT_TRUE(StepFrame());
    ASSERT_EQ(frameCount, c.frame);
    const std::vector<FakeCall> cursor = ImageDraws(assets.images.cursor);
    ASSERT_EQ(cursor.size(), 1u) << c.frame;
    EXPECT_EQ(cursor[0].x, 250 + c.dx) << "frame " << c.frame;
    EXPECT_EQ(cursor[0].y, 300) << "frame " << c.frame;
  }
}

// Each key acts on what the one before it left. Z with down on OPTION opens the option menu at
// slot 0, then moves to 1. Z, X and up on BACK go to the main menu at slot 0, sound the cancel as
// well, then wrap up to slot 2. Down with up from slot 1 goes to 2 and back.
TEST(TitleScreen, MenuInputInOrderConfirmCancelDownUp) {
  struct Case {
    const char* name;
    int32_t phase;
    int32_t cursor;
    std::initializer_list<int32_t> keys;
    int32_t wantPhase;
    int32_t wantCursor;
    Screen wantScreen;
    std::initializer_list<const char*> sounds;
    // Null where no menu is drawn, as at the prompt.
    const char* drawnMenu;  // the menu this frame still draws
  };
  // clang-format off
  const Case cases[] = {
      {"down wraps", kMainMenu, 2, {kKeyDown}, kMainMenu, 0, kTitle, {"cursor"}, "MAIN GAME"},
      {"up wraps", kMainMenu, 0, {kKeyUp}, kMainMenu, 2, kTitle, {"cursor"}, "MAIN GAME"},
      {"up and down both act", kMainMenu, 1, {kKeyUp, kKeyDown}, kMainMenu, 1, kTitle,
       {"cursor", "cursor"}, "MAIN GAME"},
      {"cancel does nothing on the main menu", kMainMenu, 1, {kKeyX}, kMainMenu, 1, kTitle, {},
       "MAIN GAME"},
      {"OPTION with down opens on CONTROLL", kMainMenu, 1, {kKeyZ, kKeyDown}, kOptionMenu, 1, kTitle,
       {"decide", "cursor"}, "MAIN GAME"},
      {"MAIN GAME leaves the phase alone", kMainMenu, 0, {kKeyZ}, kMainMenu, 0, kSetup, {"decide"},
       "MAIN GAME"},
      {"CONTROLL", kOptionMenu, 1, {kKeyZ}, kOptionMenu, 0, kControls, {"decide"}, "WINDOW MODE"},
      {"BACK", kOptionMenu, 2, {kKeyZ}, kMainMenu, 0, kTitle, {"decide"}, "WINDOW MODE"},
      {"cancel on the option menu", kOptionMenu, 2, {kKeyBackspace}, kMainMenu, 0, kTitle,
       {"cancel"}, "WINDOW MODE"},
      {"BACK and cancel together", kOptionMenu, 2, {kKeyZ, kKeyX, kKeyUp}, kMainMenu, 2, kTitle,
       {"decide", "cancel", "cursor"}, "WINDOW MODE"},
      {"the prompt hears only confirm", kPressZ, 0, {kKeyDown, kKeyX}, kPressZ, 0, kTitle, {},
       nullptr},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(StartFreshGame(), 0);
    titleScreen.titlePhase = c.phase;
    titleScreen.titleCursor = c.cursor;
    ASSERT_TRUE(PressAfterIdleFrame(c.keys));
    EXPECT_EQ(titleScreen.titlePhase, c.wantPhase);
    EXPECT_EQ(titleScreen.titleCursor, c.wantCursor);
    EXPECT_EQ(screen, c.wantScreen);
    EXPECT_EQ(SoundsPlayed(), BackgroundPlays(c.sounds));
    EXPECT_EQ(quitRequested, 0);
    if (c.drawnMenu != nullptr) {
      EXPECT_NE(FindText(c.drawnMenu), nullptr);
      const std::vector<FakeCall> cursor = ImageDraws(assets.images.cursor);
      ASSERT_EQ(cursor.size(), 1u);
      // The menu is the one the frame began with, but the cursor already has its new slot: BACK is
      // pressed on slot 2, and the cursor is drawn at y = 220, not 300.
      EXPECT_EQ(cursor[0].y, 220 + 40 * c.wantCursor) << "drawn where this frame left it";
    } else {
      EXPECT_TRUE(ImageDraws(assets.images.cursor).empty());
    }
    if (c.wantScreen == kSetup) {
      EXPECT_EQ(MusicCalls(), std::vector<std::string>{"Data/Sound/fantasy04.mid"});
    } else {
      EXPECT_TRUE(MusicCalls().empty());
    }
  }
}

TEST(TitleScreen, ExitEndsTheLoopAfterThisFrameIsPresented) {
  ASSERT_EQ(StartFreshGame(), 0);
  titleScreen.titlePhase = kMainMenu;
  titleScreen.titleCursor = 2;
  // Returns true although the exit was chosen, since the frame that hears it is completed and
  // presented; the next StepFrame refuses before it counts a frame.
  ASSERT_TRUE(PressAfterIdleFrame({kKeyZ}));
  EXPECT_EQ(quitRequested, 1);
  EXPECT_EQ(CountCalls(FakeOp::PresentFrame), 1);
  const int32_t frame = frameCount;
  EXPECT_FALSE(StepFrame());
  EXPECT_EQ(frameCount, frame);
}

TEST(TitleScreen, WindowModeTogglesOnEveryConfirmAndDrawsWithTheNewFonts) {
  ASSERT_EQ(StartFreshGame(), 0);
  titleScreen.titlePhase = kOptionMenu;
  titleScreen.titleCursor = 0;
  // Kept from before the switch, which frees the fonts and loads new ones, to show that the old
  // handle is dead afterwards.
  const int32_t oldFont = assets.fonts.mediumFont;
  ASSERT_TRUE(PressAfterIdleFrame({kKeyZ}));
  EXPECT_EQ(settings.windowed, 0);
  EXPECT_EQ(Fake().windowed, 0);
  EXPECT_EQ(CountCalls(FakeOp::LoadImageFile), 10);
  EXPECT_FALSE(FakeFontValid(oldFont));
  // Points into the fake's record of this frame, so it is used up before the next press.
  const FakeCall* label = FindText("WINDOW MODE");
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->handle, assets.fonts.mediumFont);
  EXPECT_TRUE(FakeFontValid(label->handle)) << "the menu after the switch draws with live handles";
  EXPECT_EQ(titleScreen.titlePhase, kOptionMenu);
  EXPECT_EQ(titleScreen.titleCursor, 0);

  ASSERT_TRUE(PressAfterIdleFrame({kKeyZ}));
  EXPECT_EQ(settings.windowed, 1);

  // With Tab on the same frame the mode switches twice and ends as it was.
  ASSERT_TRUE(PressAfterIdleFrame({kKeyZ, kKeyTab}));
  EXPECT_EQ(settings.windowed, 1);
  // One switch for Tab and one for Z, 1 to 0 and back to 1. Each reloads the ten images, hence 20
  // loads in this frame.
  EXPECT_EQ(CountCalls(FakeOp::ChangeWindowMode), 2);
  EXPECT_EQ(CountCalls(FakeOp::LoadImageFile), 20);
}

TEST(TitleScreen, OptionRouteThroughControlsKeepsTheTitleTune) {
  ASSERT_EQ(StartFreshGame(), 0);
  ASSERT_TRUE(PressAfterIdleFrame({kKeyZ}));  // the prompt
  int32_t musicCalls = 0;
  // MusicCalls sees just the latest frame, so the count is added up after each press. An ASSERT
  // failing in here leaves the lambda, not the test.
  const auto press = [&](std::initializer_list<int32_t> keys) {
    ASSERT_TRUE(PressAfterIdleFrame(keys));
    musicCalls += static_cast<int32_t>(MusicCalls().size());
  };
  press({kKeyDown});  // OPTION
  press({kKeyZ});
  press({kKeyDown});  // CONTROLL
  press({kKeyZ});
  ASSERT_EQ(screen, kControls);
  press({kKeyDown});  // JOY PAD
  press({kKeyZ});
  EXPECT_EQ(controlsScreen.showPad, 1);
  press({kKeyDown});  // BACK
  press({kKeyZ});
  ASSERT_EQ(screen, kTitle);
  EXPECT_EQ(controlsScreen.controlsCursor, 0);
  // The frame that handled BACK still drew the controls screen, so the title needs another frame
  // before its menu can be found.
  press({});
  EXPECT_NE(FindText("WINDOW MODE"), nullptr) << "back on the option menu";
  // Opening the controls had set the title's cursor back to 0, so one press of down is enough to
  // reach CONTROLL again below.
  EXPECT_EQ(ImageDraws(assets.images.cursor).at(0).y, 220) << "on WINDOW MODE";

  // The pad picture is remembered on the next visit.
  press({kKeyDown});
  press({kKeyZ});
  ASSERT_EQ(screen, kControls);
  press({});
  ASSERT_EQ(ImageDraws(assets.images.controller).size(), 1u);
  EXPECT_TRUE(ImageDraws(assets.images.keyBoard).empty());
  press({kKeyX});
  EXPECT_EQ(screen, kTitle);
  EXPECT_EQ(musicCalls, 0);
  EXPECT_EQ(Fake().musicPlaying, kTitleTune);
}
