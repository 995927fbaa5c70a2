#include "install/KInstallOptions.h"

#include <cwchar>

std::wstring KInstallOptions::ToInstallParams() const {
    wchar_t text[96];
    std::swprintf(text, sizeof(text) / sizeof(text[0]),
                  L"/associate:%d /associateconverter:%d /associateebook:%d", nAssociate,
                  nAssociateConverter, nAssociateEbook);
    return text;
}

std::wstring KInstallOptions::ToElevatedCommandLine(const std::wstring& rawCommandLine,
                                                    const std::wstring& installFolder) const {
    return rawCommandLine + L" /fast_install /install_path:\"" + installFolder + L"\" " +
           ToInstallParams();
}
