// The resource loader seen by the string and style tables: no resources, the
// fuzzed documents are handed to LoadDocuments directly.
#include "skin/resources/VxResourceLoader.h"

VxResourceLoader::VxResourceLoader(HMODULE module) : m_hModule(module) {}

VxResourceLoader& VxResourceLoader::Instance() {
    static VxResourceLoader loader;
    return loader;
}

bool VxResourceLoader::LoadAllResources(const wchar_t*, UINT, std::vector<std::string>&) const {
    return false;
}

bool VxResourceLoader::LoadResourceData(const wchar_t*, UINT, std::string&) const {
    return false;
}
