// Every menu screen's frame as the player gets it: each picture, text and
// sound, in the order the frame makes them, with every argument. The 3D well
// is folded into one line here; the render tests look inside it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "app/frame_loop.h"
#include "app/input.h"
#include "game/playfield.h"
#include "screens/controls.h"
#include "screens/ending.h"
#include "screens/setup.h"
#include "screens/title.h"
#include "state/assets.h"
#include "state/settings.h"
#include "tests/harness.h"
#include "tests/render_test_util.h"
#include "tests/screens_support.h"

namespace {

// Handles are looked up when a frame is described, since they are only known once the assets are
// loaded. An unlisted handle becomes "image#" and its number, so a wrong picture shows up in the
// diff as a readable line.
std::string ImageName(int32_t handle) {
  const auto& i = assets.images;
  const std::pair<int32_t, const char*> names[] = {
      {i.bg00, "bg00"},         {i.bg01, "bg01"},
      {i.bg02, "bg02"},         {i.bg03, "bg03"},
      {i.bg04, "bg04"},         {i.cursor, "cursor"},
      {i.pieceT, "pieceT"},     {i.controller, "controller"},
      {i.keyBoard, "keyBoard"}, {i.cameraIcon, "cameraIcon"},
  };
  // The first match wins, so if two entries held the same handle the earlier name would be
  // reported.
  for (const auto& [h, name] : names) {
    if (h == handle) return name;
  }
  return "image#" + std::to_string(handle);
}

// Follows the same pattern as ImageName: a handle that is none of the three fonts is printed by
// number instead of failing here.
std::string FontName(int32_t handle) {
  if (handle == assets.fonts.smallFont) return "small";
  if (handle == assets.fonts.mediumFont) return "medium";
  if (handle == assets.fonts.largeFont) return "large";
  return "font#" + std::to_string(handle);
}

std::string SoundName(int32_t handle) {
  const auto& s = assets.sounds;
  const std::pair<int32_t, const char*> names[] = {
      {s.cursor, "cursor"}, {s.decide, "decide"},     {s.cancel, "cancel"}, {s.start, "start"},
      {s.po2, "po2"},       {s.gasa, "gasa"},         {s.bachi, "bachi"},   {s.chu1, "chu1"},
      {s.pikoon, "pikoon"}, {s.GameOver, "GameOver"},
  };
  for (const auto& [h, name] : names) {
    if (h == handle) return name;
  }
  return "sound#" + std::to_string(handle);
}

// Red is in the high byte and blue in the low one, so 160, 64, 105 prints as "#a04069". The
// padding to six digits keeps a colour with a small red part comparable as text; black is
// "#000000".
std::string Rgb(Colour colour) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "#%06x", static_cast<unsigned>(colour));
  return buffer;
}

bool Is3d(FakeOp op) {
  return op == FakeOp::DrawTriangle || op == FakeOp::DrawLine || op == FakeOp::SetCameraLookAt;
}

// This frame as lines of text: "image NAME x,y [keyed]", "text FONT x,y
// 'TEXT' #rrggbb [edge #rrggbb] [vertical]", "sound NAME wait|background",
// "music PATH" or "music stop", and "3d" for each run of well drawing.
std::vector<std::string> Picture() {
  std::vector<std::string> lines;
  // Calls are read in the order they were recorded, so comparing the resulting lists also checks
  // what is drawn on top of what and which sound comes before the drawing.
  for (const FakeCall& call : Fake().calls) {
    const std::string at = std::to_string(call.x) + "," + std::to_string(call.y);
    switch (call.op) {
      case FakeOp::DrawImage:
        lines.push_back("image " + ImageName(call.handle) + " " + at +
                        (call.transparent != 0 ? " keyed" : ""));
        break;
      case FakeOp::DrawText:
        // The edge and vertical parts are added only when they are not zero, which keeps plain
        // text lines short. A text that unexpectedly gains an edge colour therefore no longer
        // matches its wanted line.
        lines.push_back("text " + FontName(call.handle) + " " + at + " '" + call.text + "' " +
                        Rgb(call.colour) +
                        (call.edgeColour != 0 ? " edge " + Rgb(call.edgeColour) : "") +
                        (call.vertical != 0 ? " vertical" : ""));
        break;
      case FakeOp::PlaySoundEffect:
        // The mode has two spellings here: kSoundWait is "wait" and every other value is
        // "background". "resumed" is added only for a sound not played from its start, and no
        // wanted picture contains it.
        lines.push_back("sound " + SoundName(call.handle) +
                        (call.mode == kSoundWait ? " wait" : " background") +
                        (call.fromStart != 1 ? " resumed" : ""));
        break;
      case FakeOp::PlayMusicFile:
        lines.push_back("music " + call.text);
        break;
      case FakeOp::StopMusicFile:
        lines.push_back("music stop");
        break;
      default:
        // A 3D call adds a line only if the last line is not already "3d", so a whole run of
        // triangles and lines becomes one entry. A picture or text in between ends the run, and
        // later 3D calls add a second "3d". Other calls, such as the one that presents the frame,
        // add nothing and do not end a run.
        if (Is3d(call.op) && (lines.empty() || lines.back() != "3d")) {
          lines.push_back("3d");
        }
        break;
    }
  }
  return lines;
}

// Only sets keys and never clears any, so FrameNumbered releases everything before it builds up a
// new set.
void Hold(const std::vector<int32_t>& keys) {
  for (int32_t key : keys) {
    Fake().keys[key] = 1;
  }
}

// Runs one frame numbered `frame` (the loop counts it up first) with `keys`
// held. The frame before it has nothing held, so every key reads as a fresh
// press, or with `heldBefore` the same keys, so they read 2.
void FrameNumbered(int32_t frame, const std::vector<int32_t>& keys, bool heldBefore) {
  ReleaseAllKeys();
  if (heldBefore) {
    Hold(keys);
  }
  // Two frames are run and each adds one to the count. For frame 10 the count is set to 8, the
  // lead-in frame is 9 and the frame under test is 10. The lead-in frame runs the screen's code
  // too: it can use up scripted rolls or set the ending's start.
  frameCount = frame - 2;
  ASSERT_TRUE(StepFrame());
  // Without heldBefore the keys go down only now, after the lead-in frame has seen them up, so
  // they read 1. With it they were already down and read 2.
  Hold(keys);
  ASSERT_TRUE(StepFrame());
  // A fatal failure here leaves only this helper. The caller still goes on to compare the picture,
  // so one cause can be reported twice.
  ASSERT_EQ(frameCount, frame);
  ReleaseAllKeys();
}

// One frame to reproduce and the full list it must give. The frame number matters because colours
// are rolled on even frames and the title prompt blinks by it.
struct PictureCase {
  const char* name;
  std::function<void()> arrange;  // after a fresh start, before the two frames
  int32_t frame;
  std::vector<int32_t> keys;
  bool heldBefore;
  std::vector<std::string> want;
};

// The title's name: each word's copy in the rolled colour, then its letters.
std::vector<std::string> Name(const std::string& rolled) {
  return {
      "text large 163,53 'Skorvel' " + rolled, "text large 160,50 'S' #649696",
      "text large 160,50 ' k' #966496",        "text large 160,50 '  o' #969664",
      "text large 160,50 '   r' #966464",      "text large 160,50 '    v' #649664",
      "text large 160,50 '     e' #646496",    "text large 160,50 '      l' #649696",
      "text large 213,113 'Blimet' " + rolled, "text large 210,110 'B' #649696",
      "text large 210,110 ' l' #966496",       "text large 210,110 '  i' #969664",
      "text large 210,110 '   m' #966464",     "text large 210,110 '    e' #649664",
      "text large 210,110 '     t' #646496",
  };
}

// Everything of the title above its prompt or menu.
std::vector<std::string> TitleTop(const std::string& rolled) {
  std::vector<std::string> lines = {"image bg02 0,0"};
  for (const std::string& line : Name(rolled)) {
    lines.push_back(line);
  }
  lines.push_back("image pieceT 420,40 keyed");
  lines.push_back("text small 160,440 '(C) 2026 Skorvel Blimet team' #c8c8c8");
  return lines;
}

// As in the menus and the HUD, a text is drawn twice: first a lighter copy 2 pixels up and to the
// left, then the text itself over it.
const std::vector<std::string> kPrompt = {
    "text medium 208,278 'PUSH Z BUTTON !' #c8c8c8",
    "text medium 210,280 'PUSH Z BUTTON !' #646464",
};

// The background and HUD of an empty playfield, as the setup and pause
// screens show it.
std::vector<std::string> EmptyHud(const std::string& level) {
  return {
      "image bg01 0,0",
      "text medium 38,178 'SCORE' #c896fa",
      "text medium 40,180 'SCORE' #643296",
      "text medium 38,208 ' 0' #c896fa",
      "text medium 40,210 ' 0' #643296",
      "text medium 38,258 'BEST' #c8c8fa",
      "text medium 40,260 'BEST' #646496",
      "text medium 38,288 ' 0' #c8c8fa",
      "text medium 40,290 ' 0' #646496",
      "text medium 38,348 'LINE 0' #fac8c8",
      "text medium 40,350 'LINE 0' #966464",
      "text medium 38,398 'LEVEL " + level + "' #fa96c8",
      "text medium 40,400 'LEVEL " + level + "' #963264",
  };
}

// The hold and next previews' labels; the cubes are in the well's "3d" line.
const std::vector<std::string> kPreviewLabels = {
    "text medium 98,18 'HOLD' #646464",
    "text medium 100,20 'HOLD' #b4b4b4",
    "text medium 473,18 'NEXT' #646464",
    "text medium 475,20 'NEXT' #b4b4b4",
};

// The lines that differ, as a diff does it: "- " wanted but not drawn, "+ "
// drawn but not wanted, and the lines both share around them.
std::string LineDiff(const std::vector<std::string>& want, const std::vector<std::string>& got) {
  const size_t n = want.size();
  const size_t m = got.size();
  // common[i][j]: the longest common run of want[i..] and got[j..].
  std::vector<std::vector<size_t>> common(n + 1, std::vector<size_t>(m + 1, 0));
  // Entry i, j depends on entries further down and to the right, so the table is filled from the
  // back. The test happens before the decrement, which lets an unsigned index stop at 0; an empty
  // list skips the loop.
  for (size_t i = n; i-- > 0;) {
    for (size_t j = m; j-- > 0;) {
      common[i][j] = want[i] == got[j] ? common[i + 1][j + 1] + 1
                                       : std::max(common[i + 1][j], common[i][j + 1]);
    }
  }
  std::string out = "picture differs (- wanted, + drawn):\n";
  size_t i = 0;
  size_t j = 0;
  while (i < n || j < m) {
    if (i < n && j < m && want[i] == got[j]) {
      out += "  " + want[i++] + "\n";
      ++j;
    } else if (j < m && (i == n || common[i][j + 1] >= common[i + 1][j])) {
      out += "+ " + got[j++] + "\n";
    } else {
      // Reached only while wanted lines remain, because a finished want list with drawn lines left
      // takes the branch above.
      out += "- " + want[i++] + "\n";
    }
  }
  return out;
}

// Puts the shared parts of a picture together in drawing order, so the order of the arguments is
// itself part of what a case checks.
std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> all;
  for (const std::vector<std::string>& part : parts) {
    all.insert(all.end(), part.begin(), part.end());
  }
  return all;
}

}  // namespace

TEST(ScreenPictures, EachMenuScreenDrawsAndSoundsInItsOrder) {
  // The name's colour rolls three times in 0..96, a menu's highlight once in
  // 0..64; a value past the top stands for the top.
  const auto name = [](int32_t r, int32_t g, int32_t b) {
    ScriptDecoration({{96, r}, {96, g}, {96, b}});
  };
  // One roll serves all three channels, again added to 64. A value of 65 counts as 64 and gives
  // "#808080", 10 gives "#4a4a4a" and 0 gives "#404040".
  const auto highlight = [](int32_t g) { ScriptDecoration({{64, g}}); };
  // On an odd frame the roll belongs to the lead-in frame before it: frame 15 shows the colour
  // rolled on 14, and frame 41 the one from 40. Frame 41 is also 17 within the 24-frame blink, so
  // its prompt is missing.
  const std::vector<PictureCase> cases = {
      {"title prompt on an even frame rolls the name's colour",
       [&] { name(97, 0, 41); },
       10,
       {},
       false,
       Join({TitleTop("#a04069"), kPrompt})},
      {"title prompt: Z waits for the chime before the prompt is drawn",
       [&] { name(64, 64, 64); },
       15,
       {kKeyZ},
       false,
       Join({{"sound pikoon wait"}, TitleTop("#808080"), kPrompt})},
      {"title prompt hidden on frames 16..23 of 24",
       [&] { name(0, 0, 0); },
       41,
       {},
       false,
       TitleTop("#404040")},
      {"main menu keeps the name's colour; highlight rolled on an even frame",
       [&] {
         // Sets a colour that no roll is scripted for, 100, 110, 120, which must come back as
         // "#646e78". The one scripted roll goes to the highlighted OPTION row.
         titleScreen.titlePhase = kMainMenu;
         titleScreen.titleCursor = 1;
         titleScreen.titleRgb[0] = 100;
         titleScreen.titleRgb[1] = 110;
         titleScreen.titleRgb[2] = 120;
         highlight(65);
       },
       20,
       {},
       false,
       Join({TitleTop("#646e78"),
             {
                 "text medium 248,218 'MAIN GAME' #c8c8c8",
                 "text medium 250,220 'MAIN GAME' #646464",
                 "text medium 248,258 'OPTION' #c8c8c8",
                 "text medium 250,260 'OPTION' #808080",
                 "text medium 248,298 'EXIT' #c8c8c8",
                 "text medium 250,300 'EXIT' #646464",
                 "image cursor 215,260 keyed",
             }})},
      {"option menu: down, and an odd frame keeps the highlight",
       [&] {
         // The cursor starts on row 0 and the key takes it to row 1, so both the highlight and the
         // cursor picture are on the second row. The name is black because a fresh game has not
         // rolled its colour yet.
         titleScreen.titlePhase = kOptionMenu;
         highlight(0);
       },
       7,
       {kKeyDown},
       false,
       Join({{"sound cursor background"},
             TitleTop("#000000"),
             {
                 "text medium 248,218 'WINDOW MODE' #c8c8c8",
                 "text medium 250,220 'WINDOW MODE' #646464",
                 "text medium 248,258 'CONTROLL' #c8c8c8",
                 "text medium 250,260 'CONTROLL' #404040",
                 "text medium 248,298 'BACK' #c8c8c8",
                 "text medium 250,300 'BACK' #646464",
                 "image cursor 211,260 keyed",
             }})},
      {"controls: confirm on JOY PAD shows the pad",
       [&] {
         // Rows are 40 pixels apart from y 30, so cursor 1 puts the cursor picture at y 70. The
         // pad picture already appears on the frame of the press.
         screen = kControls;
         controlsScreen.controlsCursor = 1;
         highlight(10);
       },
       40,
       {kKeyZ},
       false,
       {
           "sound decide background",
           "image bg04 0,0",
           "image controller 0,0 keyed",
           "text medium 98,28 'KEY BOARD' #c8c8c8",
           "text medium 100,30 'KEY BOARD' #646464",
           "text medium 98,68 'JOY PAD' #c8c8c8",
           "text medium 100,70 'JOY PAD' #4a4a4a",
           "text medium 98,108 'BACK' #c8c8c8",
           "text medium 100,110 'BACK' #646464",
           "image cursor 60,70 keyed",
       }},
      {"controls: confirm acts before cancel on one frame",
       [&] {
         // Two results show the order. The pad is displayed because confirm still found the cursor
         // on row 1, while the cursor picture at y 30 shows that cancel then sent it back to row
         // 0.
         screen = kControls;
         controlsScreen.controlsCursor = 1;
         highlight(10);
       },
       40,
       {kKeyZ, kKeyX},
       false,
       {
           "sound decide background",
           "sound cancel background",
           "image bg04 0,0",
           "image controller 0,0 keyed",
           "text medium 98,28 'KEY BOARD' #c8c8c8",
           "text medium 100,30 'KEY BOARD' #4a4a4a",
           "text medium 98,68 'JOY PAD' #c8c8c8",
           "text medium 100,70 'JOY PAD' #646464",
           "text medium 98,108 'BACK' #c8c8c8",
           "text medium 100,110 'BACK' #646464",
           "image cursor 60,30 keyed",
       }},
      {"controls: up moves the cursor before anything is drawn",
       [&] {
         // Going up from the top row wraps round to BACK, which is why the cursor picture and the
         // highlight are at y 110.
         screen = kControls;
         highlight(10);
       },
       40,
       {kKeyUp},
       false,
       {
           "sound cursor background",
           "image bg04 0,0",
           "image keyBoard 0,0 keyed",
           "text medium 98,28 'KEY BOARD' #c8c8c8",
           "text medium 100,30 'KEY BOARD' #646464",
           "text medium 98,68 'JOY PAD' #c8c8c8",
           "text medium 100,70 'JOY PAD' #646464",
           "text medium 98,108 'BACK' #c8c8c8",
           "text medium 100,110 'BACK' #4a4a4a",
           "image cursor 60,110 keyed",
       }},
      {"setup: right on MUSIC starts the next tune and relabels before drawing",
       [&] {
         // The cursor starts on row 2, MUSIC, at y 200. The tune starts and the label reads B
         // within the frame of the press, so the choice has changed before any text is drawn.
         screen = kSetup;
         setupScreen.setupCursor = 2;
         highlight(65);
       },
       10,
       {kKeyRight},
       false,
       Join({{"sound decide background", "music Data/Sound/up01.mid"},
             EmptyHud("1"),
             kPreviewLabels,
             {
                 "3d",
                 "text medium 248,118 'GAME START' #c8c8c8",
                 "text medium 250,120 'GAME START' #646464",
                 "text medium 248,158 'START LEVEL' #c8c8c8",
                 "text medium 250,160 'START LEVEL' #646464",
                 "text medium 248,198 'MUSIC B' #c8c8c8",
                 "text medium 250,200 'MUSIC B' #808080",
                 "text medium 248,238 'CAMERA OFF' #c8c8c8",
                 "text medium 250,240 'CAMERA OFF' #646464",
                 "text medium 248,278 'GRID ON' #c8c8c8",
                 "text medium 250,280 'GRID ON' #646464",
                 "text medium 248,318 'BACK' #c8c8c8",
                 "text medium 250,320 'BACK' #646464",
                 "image cursor 212,200 keyed",
             }})},
      {"setup: confirm acts before cancel, whose title tune follows its sound",
       [&] {
         // Confirm on row 1 raises the level, which the HUD shows as 2 on the same frame, and
         // cancel then leaves. The screen is still drawn to its end with the cursor in place. The
         // title tune starts although the music choice is off.
         screen = kSetup;
         setupScreen.setupCursor = 1;
         settings.cameraFollow = 1;
         settings.musicChoice = 0;
         highlight(65);
       },
       10,
       {kKeyZ, kKeyX},
       false,
       Join({{"sound decide background", "sound cancel background",
              "music " + std::string(kTitleTune)},
             EmptyHud("2"),
             kPreviewLabels,
             {
                 "3d",
                 "image cameraIcon 0,0",
                 "text medium 248,118 'GAME START' #c8c8c8",
                 "text medium 250,120 'GAME START' #646464",
                 "text medium 248,158 'START LEVEL' #c8c8c8",
                 "text medium 250,160 'START LEVEL' #808080",
                 "text medium 248,198 'MUSIC OFF' #c8c8c8",
                 "text medium 250,200 'MUSIC OFF' #646464",
                 "text medium 248,238 'CAMERA ON' #c8c8c8",
                 "text medium 250,240 'CAMERA ON' #646464",
                 "text medium 248,278 'GRID ON' #c8c8c8",
                 "text medium 250,280 'GRID ON' #646464",
                 "text medium 248,318 'BACK' #c8c8c8",
                 "text medium 250,320 'BACK' #646464",
                 "image cursor 212,160 keyed",
             }})},
      {"pause: the sound waits before the frame is drawn; badge under the word",
       [&] {
         // The press ends the pause, yet the paused picture is still drawn on that frame. It has
         // neither the well nor the preview labels, unlike setup with the same HUD.
         screen = kPause;
         settings.cameraFollow = 1;
       },
       10,
       {kKeyEnter},
       false,
       Join({{"sound gasa wait"},
             EmptyHud("1"),
             {"image cameraIcon 0,0", "text large 230,160 'PAUSE' #c8c8c8"}})},
      {"pause without the follow camera has no badge",
       [&] { screen = kPause; },
       10,
       {},
       false,
       Join({EmptyHud("1"), {"text large 230,160 'PAUSE' #c8c8c8"}})},
      {"game over",
       [&] { screen = kGameOver; },
       10,
       {kKeyZ},
       false,
       {"image bg01 0,0", "text large 160,200 'GAME OVER' #646464"}},
      {"game over left on the press's second frame, drawn to its end",
       [&] { screen = kGameOver; },
       10,
       {kKeyZ},
       true,
       {"music " + std::string(kTitleTune), "image bg01 0,0",
        "text large 160,200 'GAME OVER' #646464"}},
      {"ending's first page",
       [&] { screen = kEnding; },
       10,
       {},
       false,
       {"image bg00 0,0", "text small 460,445 '♪フィナーレ' #c8c8c8",
        "text medium 100,100 '企画/製作' #c8c8c8", "text medium 100,160 '\u3000Tavrek' #c8c8c8"}},
      {"ending's one-line page, cut short by pause after it is drawn",
       [&] {
         screen = kEnding;
         // Makes the ending look as if it began 700 frames before the lead-in frame 9. On frame 10
         // the elapsed time is 701, which falls on the second page. The start must not be 0,
         // because that means the ending has not begun.
         endingScreen.endingStart = 9 - 700;
       },
       10,
       {kKeyEnter},
       false,
       {"music " + std::string(kTitleTune), "image bg00 0,0",
        "text small 460,445 '♪フィナーレ' #c8c8c8",
        "text medium 100,100 '背景デザイン Zirrow' #c8c8c8"}},
  };
  for (const PictureCase& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(StartFreshGame(), 0);
    // The arranging has to come after the fresh start, which would otherwise undo it, and before
    // the two frames, which use the scripted rolls.
    c.arrange();
    FrameNumbered(c.frame, c.keys, c.heldBefore);
    const std::vector<std::string> got = Picture();
    // gtest evaluates the streamed message only on failure, so a matching picture never pays for
    // the diff.
    EXPECT_TRUE(got == c.want) << LineDiff(c.want, got);
  }
}
