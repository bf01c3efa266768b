/*
 * Builds the import record with its input and sound-shutdown entries already filled; the other
 * entries start out null.
 */
#include "services/imports.h"

#include "services/config/key_config.h"
#include "services/sound/music.h"

static ServicesImports DefaultServicesImports() {
    ServicesImports imports;
    imports.inputApplyConfig = InputApplyConfig;
    imports.inputRemapKeys = InputRemapKeys;
    imports.soundShutdown = SndFatalShutdown;
    return imports;
}

ServicesImports ServicesImport = DefaultServicesImports();
