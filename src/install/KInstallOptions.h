#pragma once
// The three install options the user picks in the settings panel, and the two
// texts that carry them: the switches every packet receives, and the command
// line of the front end's elevated copy.

#include <string>

struct KInstallOptions {
    int nAssociate = 1;           // default PDF reader, guarded
    int nAssociateConverter = 1;  // reading and conversion services
    int nAssociateEbook = 1;      // EPUB and MOBI association

    // "/associate:%d /associateconverter:%d /associateebook:%d".
    std::wstring ToInstallParams() const;

    // Parameters of the elevated copy: the raw command line as received, then
    // " /fast_install /install_path:" with the quoted folder, then the options.
    // Keys already in the raw line win, as the copy keeps a key's first occurrence.
    std::wstring ToElevatedCommandLine(const std::wstring& rawCommandLine,
                                       const std::wstring& installFolder) const;
};
