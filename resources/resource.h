#pragma once
// Resource identifiers of the front end.
#define IDI_SETUP 200
#define IDR_SKINS_XML 10000
#define IDR_STYLES_XML 10001
#define IDR_STRINGS_XML 10002
