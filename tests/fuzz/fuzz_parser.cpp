// Any bytes as a definition text; every group, line and key the text itself
// names is read back through every getter.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "services/core/error_state.h"
#include "services/text/parser.h"
#include "services/text/stream.h"

namespace {

// The name a line would be looked up by: its text up to a blank, a tab or "=".
std::string_view KeyOf(const char* line) {
    size_t n = strcspn(line, " \t\r=");
    return std::string_view(line, n);
}

void ReadKey(TextParser* p, std::string_view key, uint8_t choice) {
    int32_t i = 0, j = 0, k = 0, l = 0;
    uint32_t u = 0;
    float f = 0, g = 0;
    double d = 0;
    char c = 0;
    char word[8];
    std::string s;
    TPGetValue(p, key);
    TPGetNextValue(p, key);
    TPFindKeyLine(p, key);
    TPGetInt(p, key, &i);
    TPGetFloat(p, key, &f);
    TPGetString(p, key, &s);
    TPRequireString(p, key, choice, &s);
    free(TPGetStringAlloc(p, key));
    TPScan(p, key, "%i,%i", &i, &j);
    TPScan(p, key, "%d,%d,%d,%d", &i, &j, &k, &l);
    TPScan(p, key, "%f,%f", &f, &g);
    TPScan(p, key, "%s %c", word, &c);
    TPScan(p, key, "%x %o %u %lg %ld %lu", &u, &i, &u, &d, &j, &u);
    TPScan(p, key, "%s,%3s", &s, word);
    if (const char* v = TPGetValue(p, key)) {
        std::string copy = v;
        TPUnquote(&copy);
        TPScanValues(copy.c_str(), v, &i, &f, word, &s, &d, &c, &u, &j);  // the value as its own format
    }
    if (p->rawLines) TPSetValue(p, key, "%i", int(choice));
}

void Exercise(TextParser* p, uint8_t choice) {
    ReadKey(p, "", choice);
    p->currentGroup = -1;
    while (const char* header = TPNextGroup(p)) {
        std::string name(header + 1, strlen(header) - 2);  // a header is "[" text "]"
        int32_t group = p->currentGroup;
        TPCountGroups(p, std::string_view(name).substr(0, choice % (name.size() + 1)));
        TPFindGroup(p, name);
        TPSelectGroup(p, name);
        TPGroupByIndex(p, group);
        for (const char* line = TPFirstLine(p); line; line = TPNextLine(p)) {
            int32_t cursor = p->cursor;
            ReadKey(p, KeyOf(line), choice);
            p->cursor = cursor;
            p->endOfGroup = 0;
        }
        TPGroupByIndex(p, group);
    }
    TPGroupByIndex(p, choice);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    uint8_t options = data[0];
    ++data;
    --size;
    // Options: a language prefix made of the option bits, and write-back mode.
    const char* prefixes[] = {nullptr, "ja", "en", "x"};
    TPSetLanguage(prefixes[options & 3]);
    MFstream* s = MFopenMem(data, size);
    TextParser* p = TPParseStream(s, (options >> 2) & 1);
    MFclose(s);
    if (p) Exercise(p, options);
    TPFree(p);
    return 0;
}
