#pragma once
// Shared pieces of the dialog host tests: the program's tables loaded from the
// test resources, a host that records what it is told, and a driver for the
// real X pointer and keyboard (xdotool) with screen captures.

#include <windows.h>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "SkinTreeSupport.h"
#include "skin/host/CVxDialogViewImplEx.h"

namespace hosttest {

constexpr UINT kDemoLayout = 11901;
constexpr UINT kLayeredLayout = 11902;

// Skins, styles and strings of the test resources, and the default font, as
// the entry loads them at start-up.
void LoadTables();

struct Notice {
    UINT code;
    UINT elementId;
    std::string elementName;
};

// A host window that records its notifications and links, and ends on the
// command of element 1 (OK) or 2 (close / Escape) with that id.
class RecordingDialog : public CVxDialogViewEx {
public:
    explicit RecordingDialog(UINT layoutId) : CVxDialogViewEx(layoutId) {}

    std::vector<Notice> Notices() const;
    std::vector<std::wstring> Links() const;
    // Commands (code 1) received for an element id.
    int Commands(UINT id) const;
    int Count(UINT code, UINT id) const;
    // Set once the modal loop is about to run.
    HWND ShownWindow() const { return m_hShown.load(); }
    // Element rectangles captured before the modal loop, in client pixels.
    RECT ElementRect(UINT id) const;
    // Times the host reported its first frame on the screen, and whether the
    // drop shadow was showing by then.
    int FirstFrames() const { return m_nFirstFrames.load(); }
    bool ShadowShownAtFirstFrame() const { return m_bShadowAtFirstFrame.load(); }

protected:
    bool ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                              LRESULT& result) override;
    void OpenLink(const std::wstring& href) override;
    void OnBeforeModalLoop() override;
    void OnFirstFrame() override;

private:
    mutable std::mutex m_mutex;
    std::vector<Notice> m_notices;
    std::vector<std::wstring> m_links;
    std::map<UINT, RECT> m_rects;
    std::atomic<HWND> m_hShown{nullptr};
    std::atomic<int> m_nFirstFrames{0};
    std::atomic<bool> m_bShadowAtFirstFrame{false};
};

// Runs xdotool (a Linux program Wine starts directly) with the arguments;
// true when it exited with 0.
bool Xdo(const std::wstring& arguments);
// Moves the pointer and waits until it is there.
bool MoveTo(int x, int y);
bool Click(int x, int y);
// Waits until the thread of a RecordingDialog's window has handled what it
// was given: asked on that thread, its queue holds no input, posted message or
// paint, twice in a row. False when that did not come within `ms` (scaled).
bool Settle(HWND hwnd, DWORD ms = 5000);
// The message a RecordingDialog answers with its thread's queue status.
UINT IdleProbeMessage();
// Screen pixels of rc (screen coordinates).
std::unique_ptr<skintree::Canvas> Capture(const RECT& rc);
// Saves the whole X screen with ImageMagick's import into the artifacts
// folder (<build>/artifacts/skin_host/<name>.png); false when it failed.
bool Screenshot(const std::string& name);
// Windows path of an artifact file in <build>/artifacts/skin_host (made when missing).
std::wstring ArtifactPath(const std::string& name);
// Pixels that differ between two captures of the same size.
int Differences(const skintree::Canvas& a, const skintree::Canvas& b);
// The element's rectangle on the screen.
RECT ScreenRect(HWND hwnd, const RECT& rcClient);
POINT Centre(const RECT& rc);
// Waits until the dialog's window is shown; null after `ms` (scaled).
HWND WaitShown(const RecordingDialog& dialog, DWORD ms = 15000);

}  // namespace hosttest
