/*
 * Defines the one import table, whose entries all start out null.
 */
#include "graphics/imports.h"

GraphicsImports GraphicsImport;
