// The game-over screen.
#pragma once

// Back to the title on the confirm key's second held frame.
void UpdateGameOver();
// GAME OVER over the play background.
void DrawGameOver();
