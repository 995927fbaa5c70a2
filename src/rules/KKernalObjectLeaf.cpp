/*
 * Tells whether a named kernel object exists. Check puts the caller's session number into the name
 * and lowercases the type, so "Mutex" and "mutex" match alike. It then tries to open a mutex,
 * event or semaphore by name, or a pipe through its path. A found object gives 1; a missing one,
 * an unknown type or a failed session lookup gives 0.
 */
#include "rules/KKernalObjectLeaf.h"

#include <windows.h>

#include "base/StringConv.h"
#include "base/UniqueAny.h"

namespace {
const wchar_t kSessionToken[] = L"$SessionID";
const wchar_t kPipePrefix[] = L"\\\\.\\pipe\\";
}  // namespace

KKernalObjectLeaf::KKernalObjectLeaf(int32_t id, std::wstring type, std::wstring name)
    : ICheckLeaf(id), m_strType(std::move(type)), m_strName(std::move(name)) {}

std::wstring KKernalObjectLeaf::SubstituteSession(std::wstring name, unsigned long sessionId) {
    const std::wstring token = kSessionToken;
    const std::wstring number = torva::DecimalText(static_cast<long long>(sessionId));
    // Searching resumes just past the inserted digits, so with session 2 the name
    // "a$SessionIDb$SessionID" becomes "a2b2".
    for (size_t at = name.find(token); at != std::wstring::npos;
         at = name.find(token, at + number.size()))
        name.replace(at, token.size(), number);
    return name;
}

std::wstring KKernalObjectLeaf::PipePath(const std::wstring& name) {
    // The prefix may appear anywhere in the name, not only at its start; "foo" becomes
    // \\.\pipe\foo.
    if (name.find(kPipePrefix) != std::wstring::npos)
        return name;
    return kPipePrefix + name;
}

int32_t KKernalObjectLeaf::Check() {
    DWORD sessionId = 0;
    if (!::ProcessIdToSessionId(::GetCurrentProcessId(), &sessionId))
        return 0;
    // Once rewritten, the name holds no token, so a repeated run substitutes nothing more.
    m_strName = SubstituteSession(m_strName, sessionId);
    m_strType = torva::ToLowerAscii(m_strType);

    if (m_strType == L"mutex") {
        torva::unique_mutex mutex(::OpenMutexW(MUTEX_ALL_ACCESS, FALSE, m_strName.c_str()));
        // A mutex this process may not open still exists.
        return (mutex || ::GetLastError() != ERROR_FILE_NOT_FOUND) ? 1 : 0;
    }
    if (m_strType == L"event") {
        torva::unique_event event(::OpenEventW(EVENT_ALL_ACCESS, FALSE, m_strName.c_str()));
        // Unlike the mutex, an event or semaphore counts only when it actually opens.
        return event ? 1 : 0;
    }
    if (m_strType == L"semaphore") {
        torva::unique_handle semaphore(
            ::OpenSemaphoreW(SEMAPHORE_ALL_ACCESS, FALSE, m_strName.c_str()));
        return semaphore ? 1 : 0;
    }
    if (m_strType == L"namedpipe") {
        // Any program may serve a pipe of that name: it may learn who asked,
        // never act as this elevated process.
        torva::unique_hfile pipe(
            ::CreateFileW(PipePath(m_strName).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                          OPEN_EXISTING, SECURITY_SQOS_PRESENT | SECURITY_IDENTIFICATION, nullptr));
        return pipe ? 1 : 0;
    }
    return 0;
}
