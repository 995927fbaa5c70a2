#include "install/PacketNaming.h"

#include "base/StringConv.h"

namespace torva {

std::wstring MakePacketName(const NameTags& tags, const OwnVersion& v) {
    const std::wstring version = tags.strVersion.empty() ? L"1" : tags.strVersion;
    std::wstring name = L"TVPDF_v" + version + L"_";
    if (!tags.strChannel.empty())
        name += tags.strChannel + L"_";
    return name + torva::FormatText(L"%d.%d.%d.%d", v.a, v.b, v.c, v.d);
}

std::wstring MakePacketPath(const std::wstring& configuredPath) {
    size_t slash = configuredPath.rfind(L'\\');
    if (slash == std::wstring::npos)
        slash = configuredPath.rfind(L'/');
    const std::wstring directory =
        slash == std::wstring::npos ? std::wstring() : configuredPath.substr(0, slash + 1);

    const size_t nameStart = configuredPath.find_last_of(L"\\/");
    const std::wstring fileName =
        nameStart == std::wstring::npos ? configuredPath : configuredPath.substr(nameStart + 1);
    const size_t dot = fileName.rfind(L'.');
    const std::wstring extension = dot == std::wstring::npos ? fileName : fileName.substr(dot + 1);

    return directory + MakePacketName(GetNameTags(), GetOwnVersion()) + L"." + extension;
}

}  // namespace torva
