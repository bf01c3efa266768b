/*
 * Turns command text into a list for tests, freeing whatever a failed parse or load left in it.
 */
#include "tests/support/command_text.h"

#include "services/text/parser.h"
#include "tests/support/def_text.h"

CommandList CommandListFromText(std::string_view text) {
    CommandList list;
    TextParserPtr parser = ParseDefText(text);
    if (!parser || !CmdLoad(parser.get(), &list)) CmdListFree(&list);
    return list;
}
