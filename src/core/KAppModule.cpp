/*
 * Returns the one process-wide KAppModule, constructed on first call; C++11 makes that
 * construction thread-safe.
 */
#include "core/KAppModule.h"

KAppModule& KAppModule::Instance() {
    static KAppModule module;
    return module;
}
