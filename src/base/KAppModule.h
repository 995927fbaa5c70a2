#pragma once
// The application module: the instance handle that windows and resources use.

#include <windows.h>

class KAppModule {
public:
    static KAppModule& Instance();
    void Init(HINSTANCE instance) { m_hInstance = instance; }
    void Term() { m_hInstance = nullptr; }
    HINSTANCE Handle() const { return m_hInstance ? m_hInstance : ::GetModuleHandleW(nullptr); }

private:
    HINSTANCE m_hInstance = nullptr;
};
