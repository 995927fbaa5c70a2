/*
 * Holds COM owners: ComPtr keeps one reference per holder, ComApartment pairs initialization with
 * uninitialization, and UniqueBstr frees its string.
 */
#pragma once
// Owning COM interface pointer and a COM apartment guard.

#include <objbase.h>
#include <windows.h>

#include <utility>

namespace torva {

template <typename T>
class ComPtr {
public:
    ComPtr() noexcept = default;
    ComPtr(const ComPtr& other) noexcept : m_p(other.m_p) {
        if (m_p)
            m_p->AddRef();
    }
    ComPtr(ComPtr&& other) noexcept : m_p(std::exchange(other.m_p, nullptr)) {}
    // The by-value parameter is copied or moved in, and the old pointer is released when the
    // parameter ends, so self-assignment keeps the count balanced.
    ComPtr& operator=(ComPtr other) noexcept {
        std::swap(m_p, other.m_p);
        return *this;
    }
    ~ComPtr() { reset(); }

    T* get() const noexcept { return m_p; }
    T* operator->() const noexcept { return m_p; }
    explicit operator bool() const noexcept { return m_p != nullptr; }

    void reset() noexcept {
        // The member is cleared before Release, so code run by Release sees an empty pointer.
        if (T* p = std::exchange(m_p, nullptr))
            p->Release();
    }
    // For out-parameters of creation calls: releases the current pointer first.
    T** put() noexcept {
        reset();
        return &m_p;
    }
    void** put_void() noexcept { return reinterpret_cast<void**>(put()); }

private:
    T* m_p = nullptr;
};

// Balances a successful CoInitializeEx with one CoUninitialize at scope end.
class ComApartment {
public:
    // A failed result, RPC_E_CHANGED_MODE included, is stored so that the destructor skips
    // CoUninitialize.
    explicit ComApartment(DWORD flags) noexcept : m_hr(::CoInitializeEx(nullptr, flags)) {}
    ~ComApartment() {
        if (SUCCEEDED(m_hr))
            ::CoUninitialize();
    }
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;
    bool ok() const noexcept { return SUCCEEDED(m_hr); }
    HRESULT hr() const noexcept { return m_hr; }

private:
    HRESULT m_hr;
};

// Owner of a BSTR.
class UniqueBstr {
public:
    UniqueBstr() noexcept = default;
    explicit UniqueBstr(const wchar_t* text) noexcept : m_bstr(::SysAllocString(text)) {}
    // SysFreeString accepts null, so an empty owner frees nothing.
    ~UniqueBstr() { ::SysFreeString(m_bstr); }
    UniqueBstr(const UniqueBstr&) = delete;
    UniqueBstr& operator=(const UniqueBstr&) = delete;
    BSTR get() const noexcept { return m_bstr; }
    // The held string is freed first, so filling the owner twice leaks nothing.
    BSTR* put() noexcept {
        ::SysFreeString(m_bstr);
        m_bstr = nullptr;
        return &m_bstr;
    }

private:
    BSTR m_bstr = nullptr;
};

}  // namespace torva
