#include "skin/resources/VxResourceLoader.h"

#include <mutex>

namespace {
std::unique_ptr<VxResourceLoader>& Slot() {
    static std::unique_ptr<VxResourceLoader> loader;
    return loader;
}
// Guards the slot: two threads asking first at once would each make one, and
// one of them would go on with a destroyed object.
std::mutex g_slotMutex;
}  // namespace

VxResourceLoader::VxResourceLoader(HMODULE module) : m_hModule(module) {}

VxResourceLoader& VxResourceLoader::Instance() {
    std::lock_guard<std::mutex> lock(g_slotMutex);
    auto& slot = Slot();
    if (!slot)
        slot = std::make_unique<VxResourceLoader>();
    return *slot;
}

void VxResourceLoader::SetInstance(std::unique_ptr<VxResourceLoader> loader) {
    std::unique_ptr<VxResourceLoader> old;
    std::lock_guard<std::mutex> lock(g_slotMutex);
    old = std::move(Slot());
    Slot() = std::move(loader);
}

bool VxResourceLoader::LoadResourceData(const wchar_t* type, UINT id, std::string& data) const {
    data.clear();
    HMODULE module = m_hModule ? m_hModule : ::GetModuleHandleW(nullptr);
    HRSRC info = ::FindResourceW(module, MAKEINTRESOURCEW(id & 0xFFFF), type);
    if (!info)
        return false;
    const DWORD size = ::SizeofResource(module, info);
    HGLOBAL handle = ::LoadResource(module, info);
    if (!handle || size == 0)
        return false;
    const void* bytes = ::LockResource(handle);
    if (bytes)
        data.assign(static_cast<const char*>(bytes), size);
    // Resources of a loaded image need no release; FreeResource is a no-op kept for symmetry.
    ::FreeResource(handle);
    return !data.empty();
}

bool VxResourceLoader::LoadAllResources(const wchar_t* type, UINT id,
                                        std::vector<std::string>& list) const {
    list.clear();
    std::string data;
    if (LoadResourceData(type, id, data))
        list.push_back(std::move(data));
    return !list.empty();
}

namespace {

// Takes the first numbered name and stops the enumeration there.
BOOL CALLBACK TakeFirstNumberedName(HMODULE, LPCWSTR, LPWSTR name, LONG_PTR param) {
    if (!IS_INTRESOURCE(name))
        return TRUE;
    *reinterpret_cast<UINT*>(param) = static_cast<UINT>(reinterpret_cast<ULONG_PTR>(name));
    return FALSE;
}

}  // namespace

UINT VxResourceLoader::FirstResourceId(const wchar_t* type) const {
    UINT first = 0;
    HMODULE module = m_hModule ? m_hModule : ::GetModuleHandleW(nullptr);
    ::EnumResourceNamesW(module, type, &TakeFirstNumberedName, reinterpret_cast<LONG_PTR>(&first));
    return first;
}
