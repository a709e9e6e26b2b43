// Compiled by ctest with the engine's own include flags: an engine header is found.
#include "engine/core/Ref.h"
