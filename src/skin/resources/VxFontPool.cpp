/*
 * Keeps one process-wide font pool in a slot guarded by a mutex, and on first use picks its
 * default face from the fonts registered in the registry. SetDefaultFont builds the base LOGFONT
 * from the stock GUI font plus the chosen face and height, then creates the default font. GetFont
 * derives each variant from that base through MakeLogFont and caches the created handle under the
 * font code plus a scale bit. Fonts cached before a later SetDefaultFont keep the old base.
 */
#include "skin/resources/VxFontPool.h"

#include <mutex>
#include <cwchar>

#include "base/Registry.h"
#include "skin/resources/VxDpiSettings.h"
#include "skin/resources/VxScaleMath.h"

namespace {

constexpr wchar_t kInitialFace[] = L"宋体";
constexpr int kInitialHeight = -12;
constexpr wchar_t kFontsKey[] = L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Fonts";
// A font code is a WORD, so bit 31 never collides with it, and the scaled and unscaled fonts of
// one code get separate keys: scaled code 0x0104 is key 0x80000104.
constexpr DWORD kScaledKeyBit = 0x80000000u;

std::unique_ptr<VxFontPool>& Slot() {
    static std::unique_ptr<VxFontPool> pool;
    return pool;
}
// Guards the slot: two threads asking first at once would each make one, and
// one of them would go on with a destroyed object.
std::mutex g_slotMutex;

}  // namespace

VxFontPool::VxFontPool() : m_strDefaultFace(kInitialFace), m_nDefaultHeight(kInitialHeight) {
    // A pool built by the constructor alone already has a base LOGFONT and a default font, so
    // GetFont works without a registry lookup.
    SetDefaultFont(m_strDefaultFace, m_nDefaultHeight);
}

VxFontPool& VxFontPool::Instance() {
    std::lock_guard<std::mutex> lock(g_slotMutex);
    auto& slot = Slot();
    if (!slot) {
        slot = std::make_unique<VxFontPool>();
        // Runs under the lock, once, after construction; when no candidate is registered, the
        // constructor's face stays, and the height is kept either way.
        const std::wstring face = ChooseInstalledFace(HKEY_LOCAL_MACHINE);
        if (!face.empty())
            slot->SetDefaultFont(face, slot->GetDefaultHeight());
    }
    return *slot;
}

void VxFontPool::SetInstance(std::unique_ptr<VxFontPool> pool) {
    // Declared before the lock, so the previous pool is destroyed after the lock is released.
    std::unique_ptr<VxFontPool> old;
    std::lock_guard<std::mutex> lock(g_slotMutex);
    old = std::move(Slot());
    Slot() = std::move(pool);
}

std::wstring VxFontPool::ChooseInstalledFace(HKEY root) {
    struct Candidate {
        const wchar_t* value;
        const wchar_t* face;
    };
    static const Candidate kCandidates[] = {
        {L"微软雅黑 (TrueType)", L"微软雅黑"},
        {L"Microsoft YaHei (TrueType)", L"Microsoft YaHei"},
        {L"Microsoft YaHei (TrueType) & Microsoft YaHei UI (TrueType)", L"Microsoft YaHei"},
        {L"Microsoft YaHei & Microsoft YaHei UI (TrueType)", L"Microsoft YaHei"},
        {L"宋体 & 新宋体 (TrueType)", L"宋体"},
        {L"SimSun & NSimSun (TrueType)", L"SimSun"},
    };
    torva::unique_hkey key = torva::OpenRegKey(root, kFontsKey);
    if (!key)
        return {};
    std::wstring file;
    // Candidates are tried in table order and the first value that reads wins; only its presence
    // matters, and `file` is not used.
    for (const Candidate& candidate : kCandidates) {
        if (torva::ReadRegString(key.get(), candidate.value, file))
            return candidate.face;
    }
    return {};
}

bool VxFontPool::IsYaHeiFace(std::wstring_view face) {
    return face == L"微软雅黑" || face == L"Microsoft YaHei";
}

void VxFontPool::SetDefaultFont(const std::wstring& face, int height) {
    m_strDefaultFace = face;
    m_nDefaultHeight = height;
    LOGFONTW base{};
    ::GetObjectW(::GetStockObject(DEFAULT_GUI_FONT), sizeof(base), &base);
    base.lfHeight = height;
    std::wcsncpy(base.lfFaceName, face.c_str(), LF_FACESIZE - 1);
    // wcsncpy leaves the buffer unterminated when the face fills it, so the last character is
    // forced to NUL and a long face is cut short.
    base.lfFaceName[LF_FACESIZE - 1] = L'\0';
    base.lfQuality = IsYaHeiFace(face) ? CLEARTYPE_QUALITY : ANTIALIASED_QUALITY;
    m_lfBase = base;
    // The new font exists before the old one goes.
    torva::unique_hgdiobj font(::CreateFontIndirectW(&m_lfBase));
    m_defaultFont = std::move(font);
}

LOGFONTW VxFontPool::MakeLogFont(WORD code, float scale) const {
    LOGFONTW lf = m_lfBase;
    lf.lfWeight = (code & kVxFontBold) ? FW_BOLD : FW_NORMAL;
    lf.lfUnderline = (code & kVxFontUnderline) ? TRUE : FALSE;
    lf.lfItalic = (code & kVxFontItalic) ? TRUE : FALSE;
    // The high byte is read as signed: code 0x0205 gives step 2 and code 0xFE05 gives step -2.
    const int step = static_cast<signed char>(static_cast<unsigned char>(code >> 8));
    // Saturated: neither a default height near the int's end nor a scale makes it overflow.
    lf.lfHeight = VxSaturateCoord(static_cast<long double>(m_lfBase.lfHeight) - step);
    // GetFont passes 0 when no scaling is wanted, so 0 means unscaled here.
    if (scale != 0.0f)
        lf.lfHeight = VxScaleTrunc(scale, lf.lfHeight);
    return lf;
}

HFONT VxFontPool::GetFont(WORD code, bool scale) {
    const DWORD key = code | (scale ? kScaledKeyBit : 0u);
    auto found = m_fonts.find(key);
    if (found != m_fonts.end())
        return static_cast<HFONT>(found->second.get());
    const LOGFONTW lf = MakeLogFont(code, scale ? VxDpiSettings::Instance().GetScale() : 0.0f);
    HFONT font = ::CreateFontIndirectW(&lf);
    // A failure is not cached, so the next call with this key tries again.
    if (!font)
        return nullptr;
    m_fonts.emplace(key, torva::unique_hgdiobj(font));
    return font;
}
