/*
 * Calls the system's shutdown-block-reason functions, looked up by name in user32.dll at each call
 * unless tests have set replacements. When a function cannot be found, the call returns false.
 */
#include "windows/ShutdownBlock.h"

namespace shutdownblock {
namespace {

CreateFn g_create = nullptr;
DestroyFn g_destroy = nullptr;

template <typename Fn>
Fn SystemFunction(const char* name) {
    return reinterpret_cast<Fn>(
        reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"user32.dll"), name)));
}

}  // namespace

bool Create(HWND window, const wchar_t* reason) {
    const CreateFn create =
        g_create ? g_create : SystemFunction<CreateFn>("ShutdownBlockReasonCreate");
    // Also false when the function is found but the system refuses the reason.
    return create && create(window, reason);
}

bool Destroy(HWND window) {
    const DestroyFn destroy =
        g_destroy ? g_destroy : SystemFunction<DestroyFn>("ShutdownBlockReasonDestroy");
    return destroy && destroy(window);
}

void SetForTest(CreateFn create, DestroyFn destroy) {
    g_create = create;
    g_destroy = destroy;
}

}  // namespace shutdownblock
