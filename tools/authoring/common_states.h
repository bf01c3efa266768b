// The common states every fighter shares, as a text.
#pragma once

#include <string>

// The plain set: the states the engine enters for a character and the
// flights an attack may send it into, with no sounds or effects of their
// own. Its directions and buttons come from the commands "holdfwd",
// "holdback", "holdup", "holddown" and "recovery".
std::string CommonStatesBase();
