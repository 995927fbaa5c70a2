#pragma once
// The named section whose existence tells a second front end to end at once.

#include <windows.h>

#include "base/UniqueAny.h"

class KSingleInstance {
public:
    enum class Result { Created, Exists, Failed };

    KSingleInstance() = default;
    ~KSingleInstance() { Release(); }
    KSingleInstance(const KSingleInstance&) = delete;
    KSingleInstance& operator=(const KSingleInstance&) = delete;

    Result Acquire();
    // Unmaps the view and closes the section; safe to call more than once.
    void Release();
    bool IsHeld() const { return static_cast<bool>(m_hMapping); }

private:
    torva::unique_mapping m_hMapping;
    torva::unique_mapview m_pView;
};
