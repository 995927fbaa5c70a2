#pragma once
// What the user chose for the install, handed to the run whole when the
// install begins: the folder and the three options.

#include <string>

#include "install/KInstallOptions.h"

struct KInstallChoices {
    std::wstring strFolder;  // canonical (KInstallOptions::CanonicalFolder)
    KInstallOptions options;
};
