// Any bytes as "data/zemra.cfg": read at start-up, the options read back and
// written back, then read once more.
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "services/config/config.h"
#include "services/core/error_state.h"
#include "services/core/gamevars.h"
#include "services/text/parser.h"

namespace {

std::string Folder;

void RemoveFolder() {
    std::error_code ec;
    std::filesystem::remove_all(Folder, ec);
}

bool Prepare() {
    // One working folder for the whole run; the file is rewritten per input.
    char pattern[] = "/tmp/zemra-fuzz-config-XXXXXX";
    if (!mkdtemp(pattern) || chdir(pattern) != 0 || mkdir("data", 0700) != 0) abort();
    Folder = pattern;
    atexit(RemoveFolder);
    if (!freopen("/dev/null", "w", stdout)) abort();  // "Loading button config ..." lines
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = Prepare();
    (void)ready;
    FILE* f = fopen("data/zemra.cfg", "wb");
    if (!f) abort();
    if (size && fwrite(data, 1, size, f) != size) abort();
    fclose(f);

    GameVars game;
    Game = &game;
    TPSetLanguage(nullptr);
    if (CfgLoad()) {
        CfgSetOptionDefaults();
        CfgLoadOptions();
        CfgSaveOptions();
        CfgLoadOptions();
    }
    TPSetLanguage(nullptr);
    Game = nullptr;
    ErrorMessage.Clear();
    return 0;
}
