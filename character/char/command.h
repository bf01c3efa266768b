// A character's compiled commands: named input sequences and their labels.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct Command {
    int32_t label;  // shared by every command of one name; 0 is "recovery"
    int32_t kind;   // 1 normal, 2 "recovery"
};

struct CommandList {
    std::vector<Command> commands;
    // One name per command, without quotes; freed once the states are compiled.
    std::vector<std::string> names;
    int32_t commandCount = 0;
    int32_t labelCount = 0;  // the next label number; labels run from 1
};
