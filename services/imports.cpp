#include "services/imports.h"

#include "services/key_config.h"

static ServicesImports DefaultServicesImports() {
    ServicesImports imports;
    imports.inputApplyConfig = InputApplyConfig;
    imports.inputRemapKeys = InputRemapKeys;
    return imports;
}

ServicesImports ServicesImport = DefaultServicesImports();
