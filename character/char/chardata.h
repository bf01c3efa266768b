// Everything loaded for one character and shared by its players.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "character/ai/ai_hint.h"
#include "character/char/command.h"
#include "character/char/constants.h"
#include "services/core/util.h"

struct ActionSet;
struct SndTable;
struct SpriteSet;
struct StateDefTable;

constexpr int kCharNameSize = 48;  // 47 characters and the terminator
constexpr int kCharAiFileMax = 511;
constexpr int kCharQuoteMax = 100;

// A text allocated by the parser (TPGetStringAlloc), freed with free().
struct CharTextFree {
    void operator()(char* text) const { std::free(text); }
};
using CharText = std::unique_ptr<char, CharTextFree>;

struct CharData {
    char name[kCharNameSize] = {};
    char displayName[kCharNameSize] = {};
    char author[kCharNameSize] = {};
    CoordSpace coordSpace = {};
    CoordMap coordMap = {};  // its x scale is the character's coordinate scale
    int32_t versionDate = 0;
    // [Info] zemraversion packed by VersionFromEngineKey; 0 when absent.
    int32_t engineVersion = 0;
    int32_t charIndex = 0;  // entry in the character table
    CharConstants constants = {};
    CommandList commands;
    StateDefTable* states = nullptr;
    SpriteSet* sprites = nullptr;
    ActionSet* anims = nullptr;
    int32_t volume = 0;          // [Data] volume, added to every sound it plays
    SndTable* sounds = nullptr;  // null without a sound file or with sound off
    std::string aiFile;          // [Files] ai as given, at most 511 characters
    AiHintBlock aiHints = {};
    CharText quotes[kCharQuoteMax];  // victory0 .. victory99, null where absent
    int32_t quoteCount = 0;
    int32_t triggerExpressionCount = 0;
    // Expressions compiled for the character; the loader reports it.
    int32_t expressionCount = 0;
};

// Copies a name into a name field, cut to the field's 47 characters.
inline void CharNameCopy(char (&field)[kCharNameSize], std::string_view text) {
    size_t n = text.size() < size_t(kCharNameSize - 1) ? text.size() : size_t(kCharNameSize - 1);
    text.copy(field, n);
    field[n] = '\0';
}
