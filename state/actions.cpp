/*
 * Defines the one counter table, all zero until the first sampling.
 */
#include "state/actions.h"

ActionCounters actions = kNoActions;
