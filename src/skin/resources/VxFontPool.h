#pragma once
// Process-wide fonts: the default face and height, and every font asked for by
// a font code, created once and owned until the pool goes.

#include <windows.h>

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "base/UniqueAny.h"

// Font code bits: 0 italic, 1 underline, 2 bold; bits 8-15 a signed pixel step
// added to the default character size.
constexpr WORD kVxFontItalic = 0x0001;
constexpr WORD kVxFontUnderline = 0x0002;
constexpr WORD kVxFontBold = 0x0004;

class VxFontPool {
public:
    // Face "宋体", height -12; no registry lookup.
    VxFontPool();

    // The process-wide pool; on first use the default face comes from the
    // installed fonts (registry, see ChooseInstalledFace).
    static VxFontPool& Instance();
    // Replaces the process-wide pool (tests); null makes the next Instance() a fresh one.
    static void SetInstance(std::unique_ptr<VxFontPool> pool);

    // New default face and height; rebuilds the base LOGFONT and the default
    // font (the old handle is deleted after the new one exists). Fonts already
    // handed out by GetFont stay cached.
    void SetDefaultFont(const std::wstring& face, int height);
    // Font for `code`; `scale` applies the DPI scale to the height. Null when
    // the font cannot be created.
    HFONT GetFont(WORD code, bool scale);
    HFONT GetDefaultFont() const { return static_cast<HFONT>(m_defaultFont.get()); }

    const std::wstring& GetDefaultFace() const { return m_strDefaultFace; }
    int GetDefaultHeight() const { return m_nDefaultHeight; }
    const LOGFONTW& GetBaseLogFont() const { return m_lfBase; }
    // The LOGFONT GetFont creates for `code` (height scaled by `scale` when non-zero).
    LOGFONTW MakeLogFont(WORD code, float scale) const;

    // Default face from HKLM "SOFTWARE\Microsoft\Windows NT\CurrentVersion\Fonts";
    // empty when none of the known faces is registered.
    static std::wstring ChooseInstalledFace(HKEY root);
    // True for the YaHei faces (drawn with ClearType and corrected in text rectangles).
    static bool IsYaHeiFace(std::wstring_view face);

private:
    std::wstring m_strDefaultFace;
    int m_nDefaultHeight;
    LOGFONTW m_lfBase{};
    torva::unique_hgdiobj m_defaultFont;
    std::unordered_map<DWORD, torva::unique_hgdiobj> m_fonts;
};
