// Calls from graphics up into the character engine and the game. Filled at
// start-up by the higher subsystems, by tests with fakes; null entries mean
// "not available".
#pragma once

struct GraphicsImports {};

extern GraphicsImports GraphicsImport;
