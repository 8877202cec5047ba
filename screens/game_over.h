// The game-over screen.
#pragma once

void UpdateGameOver();
