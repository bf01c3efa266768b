#include "services/imports.h"

ServicesImports ServicesImport;
