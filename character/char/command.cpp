// Reading a command file: the defaults, the button remap and every [Command]
// group, compiled into elements.
#include "character/char/command.h"

#include <cstring>
#include <string>
#include <string_view>

#include "services/core/error_state.h"
#include "services/core/util.h"
#include "services/text/parser.h"

// The position in this string is the symbol number, and ButtonBitOf shifts kCmdBitA by it, so the
// order has to follow the button bits: "c" is number 2 and 0x10 << 2 is 0x40, kCmdBitC.
const char kCmdRemapNames[kCmdRemapSymbols + 1] = "abcxyzs";

namespace {

constexpr int32_t kDefaultTime = 15;
constexpr int32_t kDefaultBufferTime = 1;
constexpr std::string_view kRecoveryName = "recovery";

int32_t ButtonBitOf(int32_t symbol) {
    return kCmdBitA << symbol;
}

int32_t RemapIndex(char c) {
    // strchr also finds the closing zero of the string, which would give index 7, one past the end
    // of CmdRemap::bits.
    if (c == 0) return -1;
    const char* at = std::strchr(kCmdRemapNames, c);
    return at ? int32_t(at - kCmdRemapNames) : -1;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

int32_t ClampInt(int32_t v, int32_t low, int32_t high) {
    return v < low ? low : (v > high ? high : v);
}

// "~" with its optional number: the release bit and n / 4 above the key bits.
const char* ReadRelease(const char* p, int32_t* bits) {
    // Cutting n at every digit keeps n * 10 from overflowing. The quarter is rounded down: "~30"
    // stores 7, which CmdElemMatch reads back as 28 ticks. The longest, 4095 / 4 = 1023, just
    // fills the ten bits from 22 up.
    int32_t n = 0;
    while (IsDigitAscii((unsigned char)*p)) {
        n = n * 10 + (*p - '0');
        // Wider numbers cannot fit the bits: they all mean the longest hold.
        if (n > kCmdReleaseTimeMax) n = kCmdReleaseTimeMax;
        ++p;
    }
    *bits |= kCmdBitRelease | int32_t(uint32_t(n / 4) << kCmdReleaseTimeShift);
    return p;
}

// One element from p (after its blanks); null when it has no symbol.
const char* ReadElement(const char* p, const CmdRemap& remap, CommandElement* element) {
    int32_t bits = 0;
    int32_t flags = 0;
    // The prefixes are taken in one fixed order: ">", "/", "~" with its number, "$", "+". In
    // another order, as in "$~D", the "~" reaches CmdParseSymbol, which knows no such symbol, and
    // the element fails.
    if (*p == '>') {
        flags |= kCmdElemStrict;
        ++p;
    }
    if (*p == '/') {
        bits |= kCmdBitHold;
        ++p;
    }
    if (*p == '~') p = ReadRelease(p + 1, &bits);
    if (*p == '$') {
        bits |= kCmdBitContains;
        ++p;
    }
    if (*p == '+') ++p;
    int32_t symbol = 0;
    int used = CmdParseSymbol(&symbol, remap, p);
    if (used == 0) return nullptr;
    bits |= symbol;
    p += used;
    // Further symbols are merged into the same element: "a+b" becomes 0x10 | 0x20 = 0x30. A "+"
    // without a symbol behind it ends the element but does not fail it.
    while (*p == '+') {
        used = CmdParseSymbol(&symbol, remap, p + 1);
        if (used == 0) break;
        bits |= symbol;
        p += 1 + used;
    }
    element->bits = bits;
    element->flags = flags;
    return p;
}

bool IsCommandGroup(const char* header) {
    // Only the first seven letters are compared, so a header that goes on after "command" counts
    // too.
    std::string_view name(header + 1);  // after "["
    return StrNEqualI(name, "command", 7);
}

// name = "..." of command number n (1-based); false with the message set.
bool ReadName(TextParser* parser, int32_t n, std::string* name) {
    std::string value;
    if (!TPGetString(parser, "name", &value)) {
        ErrorMessage.Printf("Command %i missing name parameter", n);
        return false;
    }
    // The size test rejects a lone quote, which would otherwise pass as both the first and the
    // last character. An empty name, "", is accepted.
    if (value.size() < 2 || value.front() != '"' || value.back() != '"') {
        ErrorMessage.Printf("Command %i name not in quotes", n);
        return false;
    }
    *name = value.substr(1, value.size() - 2);
    return true;
}

// The label of command index i under the running counter: one per name,
// "recovery" always 0.
void AssignLabel(CommandList* list, int32_t i, int32_t* counter) {
    Command& command = list->commands[size_t(i)];
    const std::string& name = list->names[size_t(i)];
    // The number is taken first and handed back only for a repeated name. The names x, recovery,
    // y, x get the labels 1, 0, 3, 1 and leave the counter at 4. Names are compared with their
    // letter case.
    command.label = (*counter)++;
    command.kind = kCmdKindNormal;
    if (name == kRecoveryName) {
        command.label = 0;
        command.kind = kCmdKindRecovery;
        return;
    }
    for (int32_t j = 0; j < i; ++j) {
        if (list->names[size_t(j)] == name) {
            command.label = list->commands[size_t(j)].label;
            --*counter;
            return;
        }
    }
}

void ReadRemap(TextParser* parser, CmdRemap* remap) {
    if (TPSelectGroup(parser, "Remap") < 0) return;
    for (int32_t i = 0; i < kCmdRemapSymbols; ++i) {
        std::string value;
        char key[2] = {kCmdRemapNames[i], 0};
        // A missing or empty key keeps the button's own bit. A value that names no button stores 0
        // instead, which turns the symbol off.
        if (!TPGetString(parser, key, &value) || value.empty()) continue;
        int32_t target = RemapIndex(char(ToLowerAscii((unsigned char)value[0])));
        remap->bits[i] = target < 0 ? 0 : ButtonBitOf(target);
    }
}

}  // namespace

CmdRemap CmdRemapIdentity() {
    CmdRemap remap;
    for (int32_t i = 0; i < kCmdRemapSymbols; ++i) remap.bits[i] = ButtonBitOf(i);
    return remap;
}

// Returns how many characters the symbol took, 0 for none. Capitals are directions and small
// letters buttons, so "B" is back and "b" a button. A symbol remapped to no button still returns
// 1, with bits 0: the text stays valid, but that symbol adds nothing to the element.
int CmdParseSymbol(int32_t* bits, const CmdRemap& remap, const char* text) {
    switch (text[0]) {
        case 'U':
        case 'D': {
            int32_t vertical = text[0] == 'U' ? kCmdBitUp : kCmdBitDown;
            if (text[1] == 'F' || text[1] == 'B') {
                *bits = vertical | (text[1] == 'F' ? kCmdBitFwd : kCmdBitBack);
                return 2;
            }
            *bits = vertical;
            return 1;
        }
        case 'F':
            *bits = kCmdBitFwd;
            return 1;
        case 'B':
            *bits = kCmdBitBack;
            return 1;
        case 'N':
            *bits = kCmdBitNeutral;
            return 1;
        default:
            break;
    }
    int32_t index = RemapIndex(text[0]);
    if (index < 0) return 0;
    *bits = remap.bits[index];
    return 1;
}

int CmdCompile(const char* text, Command* command, const CmdRemap& remap) {
    // The elements are collected in a local vector, so a text that fails leaves the command as it
    // was.
    std::vector<CommandElement> elements;
    const char* p = text;
    while (IsBlank(*p)) ++p;
    while (*p) {
        while (IsBlank(*p)) ++p;
        CommandElement element;
        p = ReadElement(p, remap, &element);
        if (!p) return 0;
        while (*p && *p != ',') ++p;
        // F, F means two presses: the key has to come up in between.
        if (!elements.empty() && element.bits == elements.back().bits &&
            (element.bits & (kCmdDirMask | kCmdBitNeutral))) {
            // "F, F" thus becomes three elements: F, a strict release of F, and a strict F.
            // Buttons need no such step, since each press of a button is an entry of its own.
            elements.push_back({elements.back().bits | kCmdBitRelease, kCmdElemStrict});
            element.flags |= kCmdElemStrict;
        }
        elements.push_back(element);
        // Inserted releases count towards the limit too.
        if (int32_t(elements.size()) > kCmdMaxElements) return 0;
        if (*p == ',') {
            ++p;
            // A trailing comma leaves an element without a symbol.
            if (*p == 0) return 0;
        }
    }
    command->elements = std::move(elements);
    command->elementCount = int32_t(command->elements.size());
    return 1;
}

int CmdLoad(TextParser* parser, CommandList* list) {
    int32_t defaultTime = kDefaultTime;
    int32_t defaultBufferTime = kDefaultBufferTime;
    CmdRemap remap = CmdRemapIdentity();
    if (TPSelectGroup(parser, "Defaults") >= 0) {
        TPGetInt(parser, "command.time", &defaultTime);
        TPGetInt(parser, "command.buffer.time", &defaultBufferTime);
    }
    if (defaultTime < 1) defaultTime = 1;
    defaultBufferTime = ClampInt(defaultBufferTime, 1, kCmdBufferTimeMax);
    // The remap has to be read before the commands, because CmdCompile writes the remapped bits
    // into the elements for good.
    ReadRemap(parser, &remap);

    int32_t count = TPCountGroups(parser, "command");
    if (count <= 0) {
        ErrorMessage.Set("Need at least 1 command");
        return 0;
    }
    // Until here the old list is untouched. A failure further down leaves the new one partly
    // filled, with labelCount still 0.
    CmdListFree(list);
    list->commands.resize(size_t(count));
    list->names.resize(size_t(count));
    list->commandCount = count;

    int32_t counter = 1;
    int32_t i = 0;
    for (int32_t g = 0; g < parser->groupCount && i < count; ++g) {
        // Other groups are passed over without advancing i, so i numbers the commands alone, while
        // g runs over all groups of the file.
        if (!IsCommandGroup(parser->lines[size_t(parser->groups[size_t(g)])])) continue;
        TPGroupByIndex(parser, g);
        if (!ReadName(parser, i + 1, &list->names[size_t(i)])) return 0;
        // Needs the name just read into list->names, and the names of all earlier commands for
        // finding a repeat.
        AssignLabel(list, i, &counter);
        // Labels index the timer arrays of kCmdLabelMax entries. The counter is already the next
        // free number here: it may reach 127, so loading stops once label 127 has been given out.
        if (counter > kCmdLabelMax - 1) {
            ErrorMessage.Printf("Player has too many commands. Only %i unique commands labels allowed.",
                                kCmdLabelMax);
            return 0;
        }
        Command& command = list->commands[size_t(i)];
        const std::string& name = list->names[size_t(i)];
        const char* text = TPGetValue(parser, "command");
        if (!text) {
            ErrorMessage.Printf("Command %i \"%s\" missing command parameter", i + 1, name.c_str());
            return 0;
        }
        if (!CmdCompile(text, &command, remap)) {
            ErrorMessage.Append("\nError in command: ");
            ErrorMessage.Append(name);
            return 0;
        }
        // The default goes in first, and the command's own key then replaces it.
        command.time = defaultTime;
        TPGetInt(parser, "time", &command.time);
        command.bufferTime = defaultBufferTime;
        TPGetInt(parser, "buffer.time", &command.bufferTime);
        command.bufferTime = ClampInt(command.bufferTime, 1, kCmdBufferTimeMax);
        ++i;
    }
    list->labelCount = counter;
    return 1;
}

void CmdNamesFree(CommandList* list) {
    // clear alone keeps the memory; shrink_to_fit asks for its release. Matching works with labels
    // only, so the commands stay usable without their names.
    list->names.clear();
    list->names.shrink_to_fit();
}

void CmdListFree(CommandList* list) {
    list->commands.clear();
    list->commands.shrink_to_fit();
    CmdNamesFree(list);
    list->commandCount = 0;
    list->labelCount = 0;
}
