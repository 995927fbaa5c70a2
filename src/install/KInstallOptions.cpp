#include "install/KInstallOptions.h"

#include <cwchar>

#include "base/RunIdentity.h"
#include "base/StringConv.h"

namespace {
constexpr size_t kDriveRootLength = 3;  // "D:\"
}  // namespace

std::wstring KInstallOptions::ToInstallParams() const {
    return torva::FormatText(L"/associate:%d /associateconverter:%d /associateebook:%d", nAssociate,
                             nAssociateConverter, nAssociateEbook);
}

std::wstring KInstallOptions::ToElevatedCommandLine(const std::wstring& rawCommandLine,
                                                    const std::wstring& installFolder) const {
    // A raw line that ends inside quotes would take the keys appended here
    // into its quoted stretch: they would vanish, or a piece of the folder
    // would become a key. The closing quote ends that stretch first.
    const std::wstring raw =
        torva::EndsInsideQuotes(rawCommandLine) ? rawCommandLine + L"\"" : rawCommandLine;
    return raw + L" /fast_install /install_path:" + QuotedFolder(installFolder) + L" " +
           ToInstallParams();
}

std::wstring KInstallOptions::CanonicalFolder(const std::wstring& folder) {
    std::wstring canonical = folder;
    while (canonical.size() > kDriveRootLength && canonical.back() == L'\\') canonical.pop_back();
    return canonical;
}

std::wstring KInstallOptions::QuotedFolder(const std::wstring& folder) {
    std::wstring quoted = L"\"" + CanonicalFolder(folder);
    // Only a drive root still ends in a backslash; doubled, the standard rules
    // read it as one backslash and the quote as closing.
    if (quoted.back() == L'\\')
        quoted += L'\\';
    return quoted + L"\"";
}

std::string KInstallOptions::PacketParameters(const std::wstring& folder,
                                              const std::wstring& installParams,
                                              const std::string& configuredParam) {
    std::string param = "/installpath:" + torva::WideToAnsi(QuotedFolder(folder));
    if (!installParams.empty())
        param += " " + torva::WideToAnsi(installParams);
    if (!configuredParam.empty())
        param += " " + configuredParam;
    return param;
}
