/*
 * Holds when the key named after the service under the current control set's services key opens
 * for reading; a missing key and a refused open both give 0.
 */
#include "rules/KServiceLeaf.h"

#include <windows.h>

#include "base/Registry.h"

KServiceLeaf::KServiceLeaf(int32_t id, std::wstring name)
    : ICheckLeaf(id), m_strName(std::move(name)) {}

int32_t KServiceLeaf::Check() {
    const std::wstring subKey = L"SYSTEM\\CurrentControlSet\\services\\" + m_strName;
    return torva::OpenRegKey(HKEY_LOCAL_MACHINE, subKey, KEY_READ) ? 1 : 0;
}
