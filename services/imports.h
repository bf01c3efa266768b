// Calls from engine services up into higher subsystems. The higher subsystem
// fills this record at start-up and tests fill it with fakes; an entry left
// null means "not available" and its caller does without.
#pragma once

struct ServicesImports {
};

extern ServicesImports ServicesImport;
