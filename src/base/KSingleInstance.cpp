#include "base/KSingleInstance.h"

namespace {
// In the logon's local namespace, so each user session has its own front end.
constexpr wchar_t kInstanceName[] = L"installtool_{5A1C3E77-9B2D-4e61-8F04-2C6B9D1E7A35}";
constexpr DWORD kSectionSize = 4;
}  // namespace

KSingleInstance::Result KSingleInstance::Acquire() {
    Release();
    torva::unique_mapping mapping(::CreateFileMappingW(
        INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, kSectionSize, kInstanceName));
    if (!mapping)
        return Result::Failed;
    const bool existed = ::GetLastError() == ERROR_ALREADY_EXISTS;
    torva::unique_mapview view(
        ::MapViewOfFile(mapping.get(), FILE_MAP_ALL_ACCESS, 0, 0, kSectionSize));
    if (!view)
        return Result::Failed;  // the mapping closes with its owner
    m_hMapping = std::move(mapping);
    m_pView = std::move(view);
    return existed ? Result::Exists : Result::Created;
}

void KSingleInstance::Release() {
    m_pView.reset();
    m_hMapping.reset();
}

void KSingleInstance::PublishWindow(HWND hwnd) {
    if (!m_pView)
        return;
    const LONG value = static_cast<LONG>(reinterpret_cast<LONG_PTR>(hwnd));
    ::InterlockedExchange(static_cast<volatile LONG*>(m_pView.get()), value);
}

HWND KSingleInstance::PublishedWindow() const {
    if (!m_pView)
        return nullptr;
    const LONG value =
        ::InterlockedCompareExchange(static_cast<volatile LONG*>(m_pView.get()), 0, 0);
    // Sign-extended, as the system widens 32-bit window handles.
    return reinterpret_cast<HWND>(static_cast<LONG_PTR>(value));
}
