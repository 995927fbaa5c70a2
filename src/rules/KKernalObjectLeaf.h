#pragma once
// "kernelobject": a named mutex, event, semaphore or pipe exists.

#include <string>

#include "rules/ICheckLeaf.h"

class KKernalObjectLeaf : public ICheckLeaf {
public:
    KKernalObjectLeaf(int32_t id, std::wstring type, std::wstring name);
    int32_t Check() override;

    // `name` with every "$SessionID" replaced by the session number.
    static std::wstring SubstituteSession(std::wstring name, unsigned long sessionId);
    // The path opened for a pipe name: kept when it already holds the pipe prefix.
    static std::wstring PipePath(const std::wstring& name);

    const std::wstring& Name() const { return m_strName; }
    const std::wstring& Type() const { return m_strType; }

private:
    // Both are rewritten in place on each run, as later runs rely on.
    std::wstring m_strType;
    std::wstring m_strName;
};
