/*
 * Owns one system handle and closes it through its Traits when the value is replaced or the owner
 * is destroyed. Each alias pairs a handle type with the value that means empty and the call that
 * releases it. The tag types give each kernel-handle alias its own type, even though all of them
 * hold a HANDLE closed by CloseHandle. Ownership moves only by move construction or move
 * assignment, which take the other's value through release, so the source ends up empty. ScopeExit
 * runs a stored callable on destruction unless it was dismissed, and scope_exit builds one with
 * the callable's type deduced.
 */
#pragma once
// One generic owner for every kind of system handle, with typed aliases so that
// an event cannot be handed where a process or a registry key is expected.

#include <windows.h>

#include <utility>

namespace torva {

// Traits: `pointer` type, `Invalid()` value and `Close(pointer)`.
template <typename Traits>
class UniqueAny {
public:
    using pointer = typename Traits::pointer;

    UniqueAny() noexcept : m_value(Traits::Invalid()) {}
    explicit UniqueAny(pointer value) noexcept : m_value(value) {}
    UniqueAny(UniqueAny&& other) noexcept : m_value(other.release()) {}
    UniqueAny& operator=(UniqueAny&& other) noexcept {
        // A self-move leaves the held value open and unchanged.
        if (this != &other)
            reset(other.release());
        return *this;
    }
    UniqueAny(const UniqueAny&) = delete;
    UniqueAny& operator=(const UniqueAny&) = delete;
    ~UniqueAny() { reset(); }

    pointer get() const noexcept { return m_value; }
    // Emptiness is a comparison with the traits' invalid value. So a file alias that holds nullptr
    // counts as valid, and a kernel alias that holds INVALID_HANDLE_VALUE counts as valid too.
    explicit operator bool() const noexcept { return m_value != Traits::Invalid(); }
    bool is_valid() const noexcept { return m_value != Traits::Invalid(); }

    // The new value is stored before the old one is closed. Passing the value already held would
    // close it while it is still stored, so callers must pass a different value or the default.
    void reset(pointer value = Traits::Invalid()) noexcept {
        pointer old = m_value;
        m_value = value;
        if (old != Traits::Invalid())
            Traits::Close(old);
    }
    // Gives up ownership without closing; the caller becomes responsible for closing the returned
    // value.
    pointer release() noexcept {
        pointer old = m_value;
        m_value = Traits::Invalid();
        return old;
    }
    // For out-parameters: frees the current value and hands out its address.
    pointer* put() noexcept {
        // Closing first means a function that writes through the returned address cannot leak an
        // earlier handle; if that function writes nothing, the owner stays empty.
        reset();
        return &m_value;
    }

private:
    pointer m_value;
};

namespace detail {
// Tag is never used inside the traits; it only makes each alias a distinct type, so that a
// unique_event cannot be passed where a unique_process is expected.
template <typename Tag>
struct KernelHandleTraits {
    using pointer = HANDLE;
    static pointer Invalid() noexcept { return nullptr; }
    static void Close(pointer h) noexcept { ::CloseHandle(h); }
};
struct FileHandleTraits {
    using pointer = HANDLE;
    // CreateFile reports failure with INVALID_HANDLE_VALUE rather than null, hence this alias's
    // different empty value.
    static pointer Invalid() noexcept { return INVALID_HANDLE_VALUE; }
    static void Close(pointer h) noexcept { ::CloseHandle(h); }
};
struct HkeyTraits {
    using pointer = HKEY;
    static pointer Invalid() noexcept { return nullptr; }
    static void Close(pointer h) noexcept { ::RegCloseKey(h); }
};
struct HmoduleTraits {
    using pointer = HMODULE;
    static pointer Invalid() noexcept { return nullptr; }
    static void Close(pointer h) noexcept { ::FreeLibrary(h); }
};
struct MapViewTraits {
    using pointer = void*;
    static pointer Invalid() noexcept { return nullptr; }
    static void Close(pointer p) noexcept { ::UnmapViewOfFile(p); }
};
struct GdiObjectTraits {
    using pointer = HGDIOBJ;
    static pointer Invalid() noexcept { return nullptr; }
    static void Close(pointer h) noexcept { ::DeleteObject(h); }
};
struct HiconTraits {
    using pointer = HICON;
    static pointer Invalid() noexcept { return nullptr; }
    static void Close(pointer h) noexcept { ::DestroyIcon(h); }
};
struct HwndTraits {
    using pointer = HWND;
    static pointer Invalid() noexcept { return nullptr; }
    static void Close(pointer h) noexcept { ::DestroyWindow(h); }
};
struct LocalMemTraits {
    using pointer = HLOCAL;
    static pointer Invalid() noexcept { return nullptr; }
    static void Close(pointer h) noexcept { ::LocalFree(h); }
};
struct SnapshotTag;
struct EventTag;
struct MutexTag;
struct ProcessTag;
struct ThreadTag;
struct TokenTag;
struct MappingTag;
struct GenericTag;
}  // namespace detail

using unique_handle = UniqueAny<detail::KernelHandleTraits<detail::GenericTag>>;
using unique_event = UniqueAny<detail::KernelHandleTraits<detail::EventTag>>;
using unique_mutex = UniqueAny<detail::KernelHandleTraits<detail::MutexTag>>;
using unique_process = UniqueAny<detail::KernelHandleTraits<detail::ProcessTag>>;
using unique_thread = UniqueAny<detail::KernelHandleTraits<detail::ThreadTag>>;
using unique_token = UniqueAny<detail::KernelHandleTraits<detail::TokenTag>>;
using unique_mapping = UniqueAny<detail::KernelHandleTraits<detail::MappingTag>>;
using unique_snapshot = UniqueAny<detail::KernelHandleTraits<detail::SnapshotTag>>;
using unique_hfile = UniqueAny<detail::FileHandleTraits>;  // empty means INVALID_HANDLE_VALUE
using unique_hkey = UniqueAny<detail::HkeyTraits>;
using unique_hmodule = UniqueAny<detail::HmoduleTraits>;
using unique_mapview = UniqueAny<detail::MapViewTraits>;
using unique_hgdiobj = UniqueAny<detail::GdiObjectTraits>;
using unique_hicon = UniqueAny<detail::HiconTraits>;
using unique_hwnd = UniqueAny<detail::HwndTraits>;
using unique_hlocal = UniqueAny<detail::LocalMemTraits>;

// Runs a callable when the scope ends, unless dismissed.
template <typename F>
class ScopeExit {
public:
    explicit ScopeExit(F&& f) noexcept : m_fn(std::move(f)) {}
    // The source is disarmed so the callable runs only once, from the new owner.
    ScopeExit(ScopeExit&& other) noexcept
        : m_fn(std::move(other.m_fn)), m_bActive(other.m_bActive) {
        other.m_bActive = false;
    }
    ScopeExit(const ScopeExit&) = delete;
    ScopeExit& operator=(const ScopeExit&) = delete;
    ~ScopeExit() {
        if (m_bActive)
            m_fn();
    }
    void dismiss() noexcept { m_bActive = false; }

private:
    F m_fn;
    // Starts armed; only dismiss or being moved from turns it off.
    bool m_bActive = true;
};

template <typename F>
[[nodiscard]] ScopeExit<F> scope_exit(F&& f) noexcept {
    return ScopeExit<F>(std::forward<F>(f));
}

}  // namespace torva
