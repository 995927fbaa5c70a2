#pragma once
// All system queries at once, for callers that use several of them.

#include "core/CFileVersionInfo.h"
#include "core/InstalledProduct.h"
#include "core/KTime.h"
#include "core/OsVersion.h"
#include "core/UserTokens.h"
