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

    // The front end's main window, kept in the section's 4 bytes so that a
    // second start can bring it to the front before it ends; null clears it.
    // Window handles carry 32 significant bits on either target.
    void PublishWindow(HWND hwnd);
    // The window published by whichever front end holds the section; null when none.
    HWND PublishedWindow() const;

private:
    torva::unique_mapping m_hMapping;
    torva::unique_mapview m_pView;
};
