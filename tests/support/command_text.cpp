#include "tests/support/command_text.h"

#include "services/text/parser.h"
#include "tests/support/def_text.h"

Command LabelledCommand(int32_t label, int32_t kind) {
    Command command;
    command.label = label;
    command.kind = kind;
    return command;
}

CommandList CommandListFromText(std::string_view text) {
    CommandList list;
    TextParserPtr parser = ParseDefText(text);
    if (!parser || !CmdLoad(parser.get(), &list)) CmdListFree(&list);
    return list;
}
