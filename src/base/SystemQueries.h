#pragma once
// All system queries at once, for callers that use several of them.

#include "base/CFileVersionInfo.h"
#include "base/InstalledProduct.h"
#include "base/KTime.h"
#include "base/OsVersion.h"
#include "base/UserTokens.h"
