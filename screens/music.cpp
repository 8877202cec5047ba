/*
 * Maps the current screen, and on setup and play also the music choice, to one looping tune, a
 * stop or no change. It keeps no state of its own, so every call acts afresh.
 */
#include "screens/music.h"

#include "platform/platform.h"
#include "state/frame.h"
#include "state/settings.h"

void SelectMusic() {
  switch (screen) {
    case kTitle:
      PlayMusicFile("Data/Sound/fantasy01.mid", kMusicLoop);
      return;
    case kSetup:
    case kPlay:
      switch (settings.musicChoice) {
        case 0:
          StopMusicFile();
          return;
        case 1:
          PlayMusicFile("Data/Sound/fantasy04.mid", kMusicLoop);
          return;
        case 2:
          PlayMusicFile("Data/Sound/up01.mid", kMusicLoop);
          return;
        case 3:
          PlayMusicFile("Data/Sound/A.mid", kMusicLoop);
          return;
        default:
          return;
      }
    case kEnding:
      PlayMusicFile("Data/Sound/A'.mid", kMusicLoop);
      return;
    case kGameOver:
      PlayMusicFile("Data/Sound/orc02.mid", kMusicLoop);
      return;
    // kPause and kControls land here, so the tune already playing goes on.
    default:
      return;
  }
}
