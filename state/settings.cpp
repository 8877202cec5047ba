/*
 * Defines the one settings table: windowed, grid on, tune A, fixed camera.
 */
#include "state/settings.h"

Settings settings = kInitialSettings;
