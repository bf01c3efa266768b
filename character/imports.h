// Calls from the character engine up into the game. Filled at start-up, by
// tests with fakes; null entries mean "not available".
#pragma once

struct CharacterImports {};

extern CharacterImports CharacterImport;
