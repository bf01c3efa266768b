// Any bytes as a command file: whatever loads is matched against a buffer
// filled from the same bytes, so every element kind meets every entry kind.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "character/char/command.h"
#include "services/input/input.h"
#include "services/text/parser.h"
#include "tests/support/def_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TextParserPtr owner = ParseDefText(std::string_view(reinterpret_cast<const char*>(data), size));
    TextParser* parser = owner.get();
    if (!parser) return 0;
    CommandList list;
    if (CmdLoad(parser, &list)) {
        InputBuf input{};
        CommandBuffer buffer{};
        uint8_t timers[kCmdLabelMax] = {};
        int32_t stamps[kCmdLabelMax] = {};
        // Each byte is an event (or none) with the release and synthetic bits.
        for (size_t i = 0; i < size && i < 400; ++i) {
            int32_t event = data[i] % 13 == 0 ? 0 : (data[i] % 13) | (data[i] & 0x30);
            if (event) InputBufPush(&input, event);
            buffer.held = CmdKeyStateBits(&input);
            CmdBufInput(InputBufPop(&input), &buffer, &input, int32_t(i));
            int32_t cursor = buffer.readCursor;
            CmdListUpdate(&list, timers, stamps, &buffer, int32_t(i), kCmdKindNormal);
            buffer.readCursor = cursor;
            CmdListUpdate(&list, timers, stamps, &buffer, int32_t(i), kCmdKindRecovery);
        }
        CmdNamesFree(&list);
    }
    CmdListFree(&list);
    return 0;
}
