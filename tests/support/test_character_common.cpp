// The test fighter's common states: the plain set of the authoring library.
#include "tests/support/test_character.h"
#include "tools/authoring/common_states.h"

std::string TestCharacterCommonStates() {
    return CommonStatesBase();
}
