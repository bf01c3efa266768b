// The common states of the default content: the plain set grown with the
// sounds and dust of landings, runs and falls.
#include "tools/authoring/common_states.h"

#include <cstdio>
#include <cstdlib>

#include "tools/authoring/system/system.h"

namespace {

// Puts `text` in front of the first `anchor`; the anchor must be there.
void InsertBefore(std::string* states, const char* anchor, const char* text) {
    size_t at = states->find(anchor);
    if (at == std::string::npos) {
        std::fprintf(stderr, "common states: no \"%s\"\n", anchor);
        std::abort();
    }
    states->insert(at, text);
}

void Replace(std::string* states, const char* from, const char* to) {
    size_t at = states->find(from);
    if (at == std::string::npos) {
        std::fprintf(stderr, "common states: no \"%s\"\n", from);
        std::abort();
    }
    states->replace(at, std::string(from).size(), to);
}

}  // namespace

std::string CommonStatesText() {
    std::string s = CommonStatesBase();
    Replace(&s, "; Zemra test fighter: common states.\n",
            "; The common states of the Zemra default content, made by make_system:\n"
            "; every state the engine itself enters for a fighter, and the flights an\n"
            "; attack may send it into.\n");
    InsertBefore(&s, "[State 52, done]", R"([State 52, sound]
type = PlaySnd
trigger1 = Time = 0
value = 40, 0

)");
    InsertBefore(&s, "[State 100, speed]", R"([State 100, dust]
type = MakeDust
trigger1 = 1
pos = -10, 0
spacing = 6

)");
    Replace(&s, R"([State 180, won]
type = Null
trigger1 = 1)",
            R"([State 180, cheer]
type = PlaySnd
trigger1 = Time = 10
value = 180, 0)");
    // The continue screen stands the beaten fighter here; it wears its lose pose.
    InsertBefore(&s, "; Introduction, played", R"([Statedef 5500]
type = S
physics = N
ctrl = 0
anim = 170
velset = 0, 0

[State 5500, waiting]
type = Null
trigger1 = 1

)");
    InsertBefore(&s, "[State 5000, launched]", R"([State 5000, voice]
type = PlaySnd
trigger1 = Time = 0 && Random < 350
value = 10, 0
channel = 0

)");
    InsertBefore(&s, "[State 5100, damage]", R"([State 5100, thud]
type = PlaySnd
trigger1 = Time = 0
value = F7, 0

[State 5100, dust]
type = MakeDust
trigger1 = Time = 0
pos = -30, 0
pos2 = 30, 0
spacing = 1

)");
    InsertBefore(&s, "[State 5101, bounce]", R"([State 5101, sound]
type = PlaySnd
trigger1 = Time = 0
value = F7, 1

)");
    return s;
}
