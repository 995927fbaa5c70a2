/*
 * Hands out the single process-wide module object, created on first use.
 */
#include "base/KAppModule.h"

KAppModule& KAppModule::Instance() {
    static KAppModule module;
    return module;
}
