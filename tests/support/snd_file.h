// The SND archive writer of the authoring library.
#pragma once

#include "tools/authoring/sound_write.h"
