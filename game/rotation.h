// Turning the active piece a quarter turn about the centre of its grid.
#pragma once

#include <cstdint>

// clockwise 1 turns clockwise as the well is shown, 0 counter-clockwise.
// A turn blocked at its place is tried once more at a single pushed place
// (away from the crossed wall, one row up if anything was hit). true when the
// piece turned; false when refused, with nothing changed.
bool RotatePiece(int32_t clockwise);
