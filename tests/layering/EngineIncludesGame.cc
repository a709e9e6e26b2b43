// Compiled by ctest with the engine's own include flags, as an engine source is:
// a game header must not be found there.
#include "game/GameComponents.h"
