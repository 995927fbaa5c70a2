/*
 * Maps numeric handles to element pointers under one process-wide critical section, so an element
 * can be looked up by handle and finds null once unregistered.
 */
#include "skin/element/VxHandleRegistry.h"

VxHandleRegistry::Guard::Guard() {
    ::EnterCriticalSection(&Instance().m_cs);
}

VxHandleRegistry::Guard::~Guard() {
    ::LeaveCriticalSection(&Instance().m_cs);
}

VxHandleRegistry::VxHandleRegistry() {
    ::InitializeCriticalSection(&m_cs);
}

VxHandleRegistry& VxHandleRegistry::Instance() {
    static VxHandleRegistry* s_registry = new VxHandleRegistry();
    return *s_registry;
}

VxHandle VxHandleRegistry::Register(CVxWindow* element) {
    Guard guard;
    // The counter only grows and Unregister never hands a number back, so a stale handle finds
    // nothing instead of a newer element.
    const VxHandle handle = ++m_nNext;
    m_elements[handle] = element;
    return handle;
}

void VxHandleRegistry::Unregister(VxHandle handle) {
    Guard guard;
    m_elements.erase(handle);
}

CVxWindow* VxHandleRegistry::Resolve(VxHandle handle) const {
    // Handle 0 means none and returns null without taking the lock.
    if (handle == 0)
        return nullptr;
    Guard guard;
    const auto it = m_elements.find(handle);
    return it == m_elements.end() ? nullptr : it->second;
}

size_t VxHandleRegistry::Count() const {
    Guard guard;
    return m_elements.size();
}

CVxWindow* ResolveHandle(VxHandle handle) {
    return VxHandleRegistry::Instance().Resolve(handle);
}
