// Any bytes as a character's definition file, beside the other files of the
// test fighter, so that whatever the text names gets loaded.
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "character/char/chardata.h"
#include "character/char/charload.h"
#include "services/core/gamevars.h"
#include "services/core/text_ring.h"
#include "tests/support/test_character.h"

namespace {

void Write(const std::string& path, const std::string& bytes) {
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
}

void SetUpOnce() {
    static bool done = false;
    if (done) return;
    done = true;
    static GameVars vars;
    vars.console = TextRingCreate(8);
    vars.settings.sound = 0;
    Game = &vars;
    mkdir("fz", 0755);
    for (const CharFile& f : TestCharacterFiles()) Write("fz/" + f.name, f.bytes);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SetUpOnce();
    Write("fz/fuzz.def", std::string(reinterpret_cast<const char*>(data), size));
    CharFree(CharLoad("fuzz.def", "fz"));
    return 0;
}
