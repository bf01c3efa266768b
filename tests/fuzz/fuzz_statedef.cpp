// Any bytes as a character's state files: the text is compiled as the first
// state file and, when that succeeds, once more as a further one; then freed.
#include <cstddef>
#include <cstdint>

#include "character/char/chardata.h"
#include "character/script/script_fatal.h"
#include "character/script/trigger_table.h"
#include "character/sctrl/statedef.h"
#include "services/text/parser.h"
#include "services/text/stream.h"
#include "tests/support/loader_thread.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    MFstream* stream = MFopenMem(data + 1, size - 1);
    if (!stream) return 0;
    TextParser* parser = TPParseStream(stream, 0);
    MFclose(stream);
    if (!parser) return 0;
    static CharData cd;
    cd.engineVersion = (data[0] & 1) ? kVersion1_0 : 0;
    // A fatal compile error on a loading thread is recorded, not raised.
    static LoaderThread loader;
    loader.Run([&] {
        StateDefTable* table = StateLoadDefs(parser, &cd);
        if (table) StateAddDefs(parser, table, &cd);
        StateFreeDefs(table);
    });
    ScriptLoadFatalClear();
    TPFree(parser);
    return 0;
}
