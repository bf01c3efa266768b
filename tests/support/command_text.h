// Command lists for tests, loaded from the text of a command file.
#pragma once

#include <string_view>

#include "character/char/command.h"

// CmdLoad over the text; the list is empty when the load fails.
CommandList CommandListFromText(std::string_view text);
