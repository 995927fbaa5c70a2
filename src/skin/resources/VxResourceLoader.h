#pragma once
// Finds the skin framework's embedded resources ("xml" documents, "png"
// images) and hands out copies of their bytes.

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

class VxResourceLoader {
public:
    // Searches `module`; null means the executable's own module.
    explicit VxResourceLoader(HMODULE module = nullptr);

    // The process-wide loader, created on first use.
    static VxResourceLoader& Instance();
    // Replaces the process-wide loader (tests); null makes the next Instance() a fresh one.
    static void SetInstance(std::unique_ptr<VxResourceLoader> loader);

    // Copies resource `type` ("xml", "png") with id `id` (looked up by its low
    // 16 bits). The string's c_str() is NUL-terminated. False when the
    // resource is missing or empty.
    bool LoadResourceData(const wchar_t* type, UINT id, std::string& data) const;

    // Every copy of the resource found in the configured sources, first source
    // first (this program has only the executable). True when not empty.
    bool LoadAllResources(const wchar_t* type, UINT id, std::vector<std::string>& list) const;

    // Id of the first numbered resource of `type` in the module; 0 when none.
    UINT FirstResourceId(const wchar_t* type) const;

private:
    HMODULE m_hModule;
};
