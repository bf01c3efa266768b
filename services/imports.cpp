#include "services/imports.h"

#include "services/key_config.h"
#include "services/music.h"

static ServicesImports DefaultServicesImports() {
    ServicesImports imports;
    imports.inputApplyConfig = InputApplyConfig;
    imports.inputRemapKeys = InputRemapKeys;
    imports.soundShutdown = SndFatalShutdown;
    return imports;
}

ServicesImports ServicesImport = DefaultServicesImports();
