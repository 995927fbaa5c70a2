#pragma once
// The three install options the user picks in the settings panel, and the two
// texts that carry them with the install folder: the parameter string every
// packet receives, and the command line of the front end's elevated copy.

#include <string>

struct KInstallOptions {
    int nAssociate = 1;           // default PDF reader, guarded
    int nAssociateConverter = 1;  // reading and conversion services
    int nAssociateEbook = 1;      // EPUB and MOBI association

    // "/associate:%d /associateconverter:%d /associateebook:%d".
    std::wstring ToInstallParams() const;

    // Parameters of the elevated copy: the raw command line as received (its
    // open quote closed, if it ends inside one), then " /fast_install
    // /install_path:" with the quoted folder, then the options. Keys already
    // in the raw line win, as the copy keeps a key's first occurrence.
    std::wstring ToElevatedCommandLine(const std::wstring& rawCommandLine,
                                       const std::wstring& installFolder) const;

    // The folder as one form for every reader: trailing backslashes dropped,
    // except the one of a drive root ("D:\").
    static std::wstring CanonicalFolder(const std::wstring& folder);
    // The folder in double quotes such that the standard argument rules (the
    // C runtime's, CommandLineToArgvW) give back its canonical form: a
    // backslash before the closing quote would escape it, so a drive root's
    // is doubled. The folder holds no double quote (the folder check refuses one).
    static std::wstring QuotedFolder(const std::wstring& folder);
    // A packet's parameter string (ANSI code page): "/installpath:" with the
    // quoted folder, then the install params and the packet's configured
    // param, each after a space when not empty.
    static std::string PacketParameters(const std::wstring& folder,
                                        const std::wstring& installParams,
                                        const std::string& configuredParam);
};
