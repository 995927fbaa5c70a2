#pragma once
// The process-wide map from element handle to element. Elements register in
// their constructor and leave in their destructor, so a handle whose element
// is gone resolves to null. Shared by every host of the process, hence the
// critical section; the control catalogue's group table shares the same lock.

#include <windows.h>

#include <unordered_map>

#include "skin/core/VxHandle.h"

class CVxWindow;

class VxHandleRegistry {
public:
    // Holds the registry's lock for a scope.
    class Guard {
    public:
        Guard();
        ~Guard();
        Guard(const Guard&) = delete;
        Guard& operator=(const Guard&) = delete;
    };

    // Created on first use, never destroyed: elements owned by other
    // process-wide objects may still unregister during exit.
    static VxHandleRegistry& Instance();

    // Issues the next handle (1, 2, ...) for the element.
    VxHandle Register(CVxWindow* element);
    void Unregister(VxHandle handle);
    // The element, or null when the handle is 0 or its element is gone.
    CVxWindow* Resolve(VxHandle handle) const;
    size_t Count() const;

private:
    VxHandleRegistry();
    ~VxHandleRegistry() = delete;

    mutable CRITICAL_SECTION m_cs;
    VxHandle m_nNext = 0;
    std::unordered_map<VxHandle, CVxWindow*> m_elements;
};

// Shorthand over the process-wide registry.
CVxWindow* ResolveHandle(VxHandle handle);
