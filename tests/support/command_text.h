// Command lists for tests: records with a chosen label, and lists loaded from
// the text of a command file.
#pragma once

#include <cstdint>
#include <string_view>

#include "character/char/command.h"

// A command with only its label and kind set, for code that reads labels.
Command LabelledCommand(int32_t label, int32_t kind = kCmdKindNormal);
// CmdLoad over the text; the list is empty when the load fails.
CommandList CommandListFromText(std::string_view text);
