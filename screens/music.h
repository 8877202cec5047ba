// The music selector: which tune goes with which screen.
#pragma once

// Starts the tune of the current screen and music choice from its beginning,
// or stops the music, or leaves it alone, as the screen asks. Called right
// after a screen or music change that must change the tune, and nowhere else.
void SelectMusic();
