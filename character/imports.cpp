#include "character/imports.h"

CharacterImports CharacterImport;
