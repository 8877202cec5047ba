/*
 * Drives the setup and controls screens, and the steps between them, the title and play, one frame
 * at a time against the fake platform. Each test starts from a fresh game, then either walks to a
 * screen by key presses or plants the screen, cursor and settings straight into the shared state.
 * After a frame has run it compares that state with the calls, sounds and music the fake recorded.
 * State has to be planted after StartFreshGame and before the frame that should react to it, and
 * recorded calls have to be read before the next StepFrame, since they describe the latest frame.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/frame_loop.h"
#include "app/input.h"
#include "game/playfield.h"
#include "render/scene.h"
#include "screens/controls.h"
#include "screens/play.h"
#include "screens/setup.h"
#include "screens/title.h"
#include "state/assets.h"
#include "state/settings.h"
#include "tests/harness.h"
#include "tests/screens_support.h"

namespace {

// The setup screen as the road of a game reaches it: Z at the prompt, then
// MAIN GAME.
void ReachSetup() {
  // A failed ASSERT returns from this helper alone: the failure is recorded, but the calling test
  // carries on. ASSERT also needs the function to return void.
  ASSERT_EQ(StartFreshGame(), 0);
  ASSERT_TRUE(PressAfterIdleFrame({kKeyZ}));
  ASSERT_TRUE(PressAfterIdleFrame({kKeyZ}));
  ASSERT_EQ(screen, kSetup);
}

// The text of the upper pass in slot `slot` of the setup menu.
std::string SetupLabelText(int32_t slot) {
  // Each label is drawn in two passes, the lower one two pixels up and to the left, so matching x
  // = 250 and the exact row picks the upper one. Slot 3, for example, is looked for at y = 240. An
  // empty string means nothing was drawn there, which makes a comparison with a real label fail.
  for (const FakeCall& call : FakeCallsOf(FakeOp::DrawText)) {
    if (call.x == 250 && call.y == 120 + 40 * slot) {
      return call.text;
    }
  }
  return "";
}

// The kind of the piece in a grid: its centre cell is filled in every kind.
int32_t KindOf(const PieceGrid& grid) { return grid.cells[2][2]; }

// What the setup screen shows: the settings and the start level.
struct SetupChoices {
  // The tables below fill this by position, so the field order matters: {1, 1, 3, 9, 0} is
  // windowed, grid shown, MUSIC C, level 9, camera not following. The level is kept in `game`, the
  // other four in `settings`.
  int32_t windowed;
  int32_t gridVisible;
  int32_t musicChoice;
  int32_t level;
  int32_t cameraFollow;
};

}  // namespace

// The first Z only passes the prompt, the second picks MAIN GAME. MusicCalls and SoundsPlayed are
// read after the second, so the prompt's chime is not among the sounds, and the single music entry
// shows that the new tune starts without a separate stop call.
TEST(SetupScreen, MainGameSwapsTheTitleTuneForTheSetupTune) {
  ASSERT_EQ(StartFreshGame(), 0);
  EXPECT_EQ(Fake().musicPlaying, kTitleTune);
  ASSERT_TRUE(PressAfterIdleFrame({kKeyZ}));
  ASSERT_TRUE(PressAfterIdleFrame({kKeyZ}));
  EXPECT_EQ(screen, kSetup);
  EXPECT_EQ(MusicCalls(), std::vector<std::string>{"Data/Sound/fantasy04.mid"});
  EXPECT_EQ(SoundsPlayed(), BackgroundPlays({"decide"}));
}

TEST(SetupScreen, ChangesSettingsWithWrapsAndRelabelsOnTheSameFrame) {
  struct Case {
    const char* name;
    int32_t cursor;
    SetupChoices before;
    // An initializer_list does not own its elements. These live as long as `cases` does, because
    // each list is written in place there; a Case copied out of the test would point at dead
    // arrays.
    std::initializer_list<int32_t> keys;
    SetupChoices after;
    int32_t wantCursor;
    std::initializer_list<const char*> sounds;
    std::vector<std::string> music;
  };
  // clang-format off
  const Case cases[] = {
      {"right on level 9 wraps to 1", 1, {1, 1, 1, 9, 0}, {kKeyRight}, {1, 1, 1, 1, 0}, 1,
       {"decide"}, {}},
      {"confirm on level 9 wraps to 1", 1, {1, 1, 1, 9, 0}, {kKeyZ}, {1, 1, 1, 1, 0}, 1,
       {"decide"}, {}},
      {"left on level 1 wraps to 9", 1, {1, 1, 1, 1, 0}, {kKeyLeft}, {1, 1, 1, 9, 0}, 1,
       {"decide"}, {}},
      {"left and right together act as left", 1, {1, 1, 1, 5, 0}, {kKeyLeft, kKeyRight},
       {1, 1, 1, 4, 0}, 1, {"decide"}, {}},
      {"right on MUSIC C stops the music", 2, {1, 1, 3, 1, 0}, {kKeyRight}, {1, 1, 0, 1, 0}, 2,
       {"decide"}, {"stop"}},
      {"left on MUSIC OFF starts tune C", 2, {1, 1, 0, 1, 0}, {kKeyLeft}, {1, 1, 3, 1, 0}, 2,
       {"decide"}, {"Data/Sound/A.mid"}},
      {"confirm on MUSIC A restarts with tune B", 2, {1, 1, 1, 1, 0}, {kKeyZ}, {1, 1, 2, 1, 0}, 2,
       {"decide"}, {"Data/Sound/up01.mid"}},
      {"confirm on CAMERA", 3, {1, 1, 1, 1, 0}, {kKeyZ}, {1, 1, 1, 1, 1}, 3, {"decide"}, {}},
      {"right on CAMERA", 3, {1, 1, 1, 1, 1}, {kKeyRight}, {1, 1, 1, 1, 0}, 3, {"decide"}, {}},
      {"left on GRID", 4, {1, 1, 1, 1, 0}, {kKeyLeft}, {1, 0, 1, 1, 0}, 4, {"decide"}, {}},
      {"left on GAME START does nothing", 0, {1, 1, 1, 1, 0}, {kKeyLeft}, {1, 1, 1, 1, 0}, 0, {},
       {}},
      {"right on BACK does nothing", 5, {1, 1, 1, 1, 0}, {kKeyRight}, {1, 1, 1, 1, 0}, 5, {}, {}},
      {"up and down together act as down", 5, {1, 1, 1, 1, 0}, {kKeyUp, kKeyDown},
       {1, 1, 1, 1, 0}, 0, {"cursor"}, {}},
      {"up wraps", 0, {1, 1, 1, 1, 0}, {kKeyUp}, {1, 1, 1, 1, 0}, 5, {"cursor"}, {}},
      {"down moves before left acts", 0, {1, 1, 1, 1, 0}, {kKeyDown, kKeyLeft}, {1, 1, 1, 9, 0},
       1, {"cursor", "decide"}, {}},
  };
  // clang-format on
  const char* musicLabels[4] = {"MUSIC OFF", "MUSIC A", "MUSIC B", "MUSIC C"};
  // Every case begins with a new game, so a setting, cursor or tune left by one row cannot help
  // the next one pass.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ReachSetup();
    // Filled by position in the order of the settings themselves, which has no level; that is why
    // the camera flag follows the music choice here but comes after the level in SetupChoices.
    // Writing musicChoice does not start a tune, so any music call seen below comes from the key
    // press.
    settings = {c.before.windowed, c.before.gridVisible, c.before.musicChoice,
                c.before.cameraFollow};
    game.level = c.before.level;
    setupScreen.setupCursor = c.cursor;
    // ReachSetup ends on a frame with Z held. The idle frame lets the release be seen, so a Z in
    // `keys` reads as a fresh press.
    ASSERT_TRUE(PressAfterIdleFrame(c.keys));
    EXPECT_EQ(screen, kSetup);
    EXPECT_EQ(game.level, c.after.level);
    EXPECT_EQ(settings.musicChoice, c.after.musicChoice);
    EXPECT_EQ(settings.cameraFollow, c.after.cameraFollow);
    EXPECT_EQ(settings.gridVisible, c.after.gridVisible);
    // Up and down exclude each other here, with down winning: from slot 5 both together give slot
    // 0 and one cursor sound. The cursor moves before the sideways keys are looked at, so down
    // with left from slot 0 lands on the level in slot 1 and turns level 1 into 9.
    EXPECT_EQ(setupScreen.setupCursor, c.wantCursor);
    EXPECT_EQ(SoundsPlayed(), BackgroundPlays(c.sounds));
    EXPECT_EQ(MusicCalls(), c.music);
    // The labels are read from the press frame itself, so the input must be handled before the
    // menu is drawn. musicChoice runs from 0 for OFF to 3 for MUSIC C and indexes the labels
    // directly.
    EXPECT_EQ(SetupLabelText(2), musicLabels[c.after.musicChoice]);
    EXPECT_EQ(SetupLabelText(3), c.after.cameraFollow == 1 ? "CAMERA ON" : "CAMERA OFF");
    EXPECT_EQ(SetupLabelText(4), c.after.gridVisible == 1 ? "GRID ON" : "GRID OFF");
    EXPECT_NE(FindText("LEVEL " + std::to_string(c.after.level)), nullptr);
    EXPECT_EQ(ImageDraws(assets.images.cameraIcon).size(), c.after.cameraFollow == 1 ? 1u : 0u);
  }
}

TEST(SetupScreen, DrawsThePlayViewThroughTheLastViewThenTheMenu) {
  ReachSetup();
  settings.cameraFollow = 1;
  setupScreen.setupCursor = 3;
  ASSERT_TRUE(StepFrame());
  // This refers to the fake's live record, not a copy, so no further frame may be stepped while
  // the indices found below are in use.
  const std::vector<FakeCall>& calls = Fake().calls;
  EXPECT_EQ(CountCalls(FakeOp::SetCameraLookAt), 0);
  EXPECT_FLOAT_EQ(Fake().eye.z, -415.6922f) << "still the default view";

  // Back to front: background first, the camera icon over the play view, the
  // menu on top of everything.
  size_t bg = calls.size(), icon = calls.size(), level = calls.size(), firstLabel = calls.size();
  // An index still equal to calls.size() means not found. The background and icon keep their last
  // match, the level text and the first label their first, so the order checks hold for repeated
  // draws of the level text and the label too.
  for (size_t i = 0; i < calls.size(); ++i) {
    const FakeCall& call = calls[i];
    if (call.op == FakeOp::DrawImage && call.handle == assets.images.bg01) bg = i;
    if (call.op == FakeOp::DrawImage && call.handle == assets.images.cameraIcon) icon = i;
    if (call.op == FakeOp::DrawText && call.text == "LEVEL 1" && level == calls.size()) level = i;
    if (call.op == FakeOp::DrawText && call.text == "GAME START" && firstLabel == calls.size()) {
      firstLabel = i;
    }
  }
  ASSERT_LT(firstLabel, calls.size());
  // bg is unsigned, so bg - 1 would wrap round to a huge index if the background were the very
  // first call.
  ASSERT_GT(bg, 0u);
  ASSERT_LT(bg, calls.size());
  EXPECT_EQ(calls[bg - 1].op, FakeOp::ClearBackBuffer) << "right after the clear";
  EXPECT_LT(bg, level);
  EXPECT_LT(level, icon);
  EXPECT_LT(icon, firstLabel);
  EXPECT_EQ(calls[icon].x, 0);
  EXPECT_EQ(calls[icon].y, 0);
  EXPECT_EQ(calls[icon].transparent, 0) << "opaque";
  EXPECT_EQ(calls[firstLabel].x, 248);
  EXPECT_EQ(calls[firstLabel].y, 118);
  const std::vector<FakeCall> cursor = ImageDraws(assets.images.cursor);
  ASSERT_EQ(cursor.size(), 1u);
  // Slot 3 gives 120 + 40 * 3 = 240.
  EXPECT_EQ(cursor[0].y, 240) << "beside CAMERA";
  // One more call follows the cursor at the end of the frame, hence the step back of two from the
  // size.
  EXPECT_EQ(calls[calls.size() - 2].op, FakeOp::DrawImage) << "the cursor is drawn last";
  EXPECT_EQ(calls[calls.size() - 2].handle, assets.images.cursor);
}

// The setup screen places no camera of its own: after a game it shows the
// well through the last play frame's camera, after a window switch through
// the default view that the switch brings back.
TEST(SetupScreen, ViewIsTheLastPlayCameraUntilAWindowSwitch) {
  ASSERT_EQ(StartFreshGame(), 0);
  const Point3 defaultEye = Fake().eye;
  screen = kPlay;
  settings.cameraFollow = 1;
  playScreen.cameraPos = Point3{300, 280, -400};
  ASSERT_TRUE(StepFrame());
  const Point3 lastEye = Fake().eye;
  // Proves that the play frame really moved the camera. If the eye were still at its default, the
  // comparisons below could not tell the two views apart.
  ASSERT_EQ(lastEye.x, 300.0f);

  screen = kSetup;
  // Two frames, so that a view which survived just the change of screen would not be enough.
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(StepFrame());
    EXPECT_EQ(CountCalls(FakeOp::SetCameraLookAt), 0);
    EXPECT_EQ(Fake().eye.x, lastEye.x);
    EXPECT_EQ(Fake().eye.y, lastEye.y);
    EXPECT_EQ(Fake().eye.z, lastEye.z);
    EXPECT_GT(CountCalls(FakeOp::DrawLine), 0) << "the well is drawn through it";
  }

  // Tab switches the window mode. The eye returns to its default without a recorded
  // SetCameraLookAt, so the switch itself resets the view.
  HoldKeys({kKeyTab});
  ASSERT_TRUE(StepFrame());
  EXPECT_EQ(CountCalls(FakeOp::SetCameraLookAt), 0);
  EXPECT_EQ(Fake().eye.x, defaultEye.x);
  EXPECT_EQ(Fake().eye.y, defaultEye.y);
  EXPECT_EQ(Fake().eye.z, defaultEye.z);
  EXPECT_GT(CountCalls(FakeOp::DrawLine), 0);
}

TEST(SetupScreen, CancelAndBackReturnToTheTitleTuneAndKeepTheCursor) {
  struct Case {
    const char* name;
    int32_t cursor;
    int32_t key;
    const char* sound;
  };
  // clang-format off
  const Case cases[] = {
      {"cancel", 3, kKeyX, "cancel"},
      {"BACK", 5, kKeyZ, "decide"},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ReachSetup();
    setupScreen.setupCursor = c.cursor;
    ASSERT_TRUE(PressAfterIdleFrame({c.key}));
    EXPECT_EQ(screen, kTitle);
    EXPECT_EQ(SoundsPlayed(), BackgroundPlays({c.sound}));
    EXPECT_EQ(MusicCalls(), std::vector<std::string>{kTitleTune});
    // The leaving frame is still the setup screen's, so the title is looked for on a later one. An
    // empty key list simply runs two idle frames.
    ASSERT_TRUE(PressAfterIdleFrame({}));
    EXPECT_NE(FindText("MAIN GAME"), nullptr) << "the title opens on its main menu";
    // Z re-enters setup because the title's cursor stands on its first item, MAIN GAME.
    ASSERT_TRUE(PressAfterIdleFrame({kKeyZ}));
    ASSERT_EQ(screen, kSetup);
    EXPECT_EQ(setupScreen.setupCursor, c.cursor) << "the next visit opens where this one left";
  }
}

TEST(SetupScreen, GameStartSpawnsFourTimesAndKeepsTheTune) {
  ReachSetup();
  game.level = 4;
  // Each spawn moves the queue up by one and puts a new kind at its end. After four, kind 1 has
  // travelled from nextQueue[2] into play and kinds 2, 3 and 4 wait behind it. The fifth number is
  // spare: one spawn too many would put kind 2 in play and fail the checks.
  Fake().randomQueue = {0, 1, 2, 3, 4};  // kinds 1 to 5, one per spawn
  ASSERT_TRUE(PressAfterIdleFrame({kKeyZ}));
  EXPECT_EQ(screen, kPlay);
  EXPECT_EQ(SoundsPlayed(), BackgroundPlays({"decide", "start"}));
  EXPECT_TRUE(MusicCalls().empty());
  EXPECT_EQ(KindOf(current.piece), 1) << "four spawns: the first kind drawn is in play";
  EXPECT_EQ(KindOf(game.nextQueue[0]), 2);
  EXPECT_EQ(KindOf(game.nextQueue[1]), 3);
  EXPECT_EQ(KindOf(game.nextQueue[2]), 4);
  EXPECT_GT(CountCalls(FakeOp::DrawTriangle), 0) << "the new piece is drawn on this frame";
  // The press frame still belongs to setup, which places no camera; the next frame is the first
  // that play runs.
  EXPECT_EQ(CountCalls(FakeOp::SetCameraLookAt), 0);
  ASSERT_TRUE(StepFrame());
  EXPECT_EQ(CountCalls(FakeOp::SetCameraLookAt), 1) << "play runs from the next frame";
  EXPECT_EQ(game.level, 4);
  EXPECT_EQ(Fake().musicPlaying, "Data/Sound/fantasy04.mid");
}

// Each choice needs a fresh press: a confirm held across a change of screen
// reads 2 on the new screen and does nothing there.
TEST(MenuScreens, ConfirmHeldOnEntryDoesNotAct) {
  struct Case {
    const char* name;
    Screen from;
    int32_t phase;
    int32_t cursor;  // the title's, the controls' or the setup cursor
    Screen to;
  };
  // clang-format off
  const Case cases[] = {
      {"title MAIN GAME into setup", kTitle, kMainMenu, 0, kSetup},
      {"title CONTROLL into controls", kTitle, kOptionMenu, 1, kControls},
      {"controls BACK into the option menu", kControls, kOptionMenu, 2, kTitle},
      {"setup BACK into the main menu", kSetup, kMainMenu, 5, kTitle},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(StartFreshGame(), 0);
    screen = c.from;
    titleScreen.titlePhase = c.phase;
    // Cursors of the screens not being left are set to 0, where a confirm would show. A held Z
    // acting on arrival would start the game from setup, enter setup from the main menu, switch
    // the window mode from the option menu, or sound "decide" on the controls screen.
    titleScreen.titleCursor = c.from == kTitle ? c.cursor : 0;
    controlsScreen.controlsCursor = c.from == kControls ? c.cursor : 0;
    setupScreen.setupCursor = c.from == kSetup ? c.cursor : 0;
    // Z is never released in this test, so it is fresh on the first frame and merely held on the
    // three that follow.
    HoldKeys({kKeyZ});
    ASSERT_TRUE(StepFrame());
    ASSERT_EQ(screen, c.to);
    for (int i = 0; i < 3; ++i) {
      ASSERT_TRUE(StepFrame());
      EXPECT_EQ(screen, c.to);
      EXPECT_TRUE(SoundsPlayed().empty());
      EXPECT_EQ(settings.windowed, 1);
      EXPECT_EQ(quitRequested, 0);
    }
  }
}

TEST(ControlsScreen, PicturesAndWayBack) {
  struct Case {
    const char* name;
    int32_t cursor;
    int8_t showPad;
    std::initializer_list<int32_t> keys;
    int32_t wantCursor;
    int8_t wantShowPad;
    Screen wantScreen;
    std::initializer_list<const char*> sounds;
  };
  // clang-format off
  const Case cases[] = {
      {"JOY PAD", 1, 0, {kKeyZ}, 1, 1, kControls, {"decide"}},
      {"KEY BOARD while shown changes nothing", 0, 0, {kKeyZ}, 0, 0, kControls, {"decide"}},
      {"KEY BOARD", 0, 1, {kKeyZ}, 0, 0, kControls, {"decide"}},
      {"BACK", 2, 1, {kKeyZ}, 0, 1, kTitle, {"decide"}},
      {"cancel", 1, 0, {kKeyX}, 0, 0, kTitle, {"cancel"}},
      {"up and down both act", 2, 0, {kKeyUp, kKeyDown}, 2, 0, kControls, {"cursor", "cursor"}},
      {"down wraps", 2, 0, {kKeyDown}, 0, 0, kControls, {"cursor"}},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(StartFreshGame(), 0);
    screen = kControls;
    // Leaving the controls returns to whatever phase the title holds, so the option menu is
    // planted as the place they were opened from.
    titleScreen.titlePhase = kOptionMenu;
    controlsScreen.controlsCursor = c.cursor;
    controlsScreen.showPad = c.showPad;
    ASSERT_TRUE(PressAfterIdleFrame(c.keys));
    // BACK and cancel both put the cursor back to 0 but leave showPad alone. Up and down are
    // handled separately here, unlike on the setup screen: from slot 2 both act, cancel out and
    // sound twice.
    EXPECT_EQ(controlsScreen.controlsCursor, c.wantCursor);
    EXPECT_EQ(controlsScreen.showPad, c.wantShowPad);
    EXPECT_EQ(screen, c.wantScreen);
    EXPECT_EQ(SoundsPlayed(), BackgroundPlays(c.sounds));
    EXPECT_TRUE(MusicCalls().empty());
    const std::vector<FakeCall> images = FakeCallsOf(FakeOp::DrawImage);
    // Background, picture and cursor, in that order, even on the frame that leaves for the title.
    // For BACK the cursor has already been reset, so it is drawn at y = 30 rather than 110.
    ASSERT_EQ(images.size(), 3u);
    EXPECT_EQ(images[0].handle, assets.images.bg04);
    EXPECT_EQ(images[0].transparent, 0);
    EXPECT_EQ(images[1].handle,
              c.wantShowPad != 0 ? assets.images.controller : assets.images.keyBoard);
    EXPECT_EQ(images[1].transparent, 1);
    EXPECT_EQ(images[2].y, 30 + 40 * controlsScreen.controlsCursor)
        << "cursor as this frame left it";
    // FindText returns the first match, which is the label's lower pass.
    const FakeCall* label = FindText("KEY BOARD");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->x, 98);
    EXPECT_EQ(label->y, 28);
  }
}
