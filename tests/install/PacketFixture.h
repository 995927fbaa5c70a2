#pragma once
// A scratch install folder with spaces in its name, a scratch uninstall key
// that the packets and the product queries both use, and copies of the test
// packets to run.

#include <gtest/gtest.h>

#include <string>

#include "rules/KDlFileInfo.h"

class PacketFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The packets as built, as Windows paths.
    static std::wstring BuiltPacket(const std::string& fileName);
    // Copies a built packet into the scratch folder; returns the copy's path.
    std::wstring CopyPacket(const std::string& fileName, const std::wstring& as = L"");

    // "/installpath:\"<folder>\" /associate:1 /associateconverter:0 /associateebook:1
    // /uninstkey:\"<key>\""
    std::string PacketParams(const std::string& extra = "") const;
    KDlFileInfo Record(const std::string& type, const std::wstring& path,
                       const std::string& extra = "") const;

    // Lines that the packets recorded in the install folder.
    std::string PacketLog() const;
    std::string ProductLog() const;

    std::wstring m_strScratch;       // no trailing backslash
    std::wstring m_strInstallDir;    // "<scratch>\Torva PDF Test"
    std::wstring m_strUninstallKey;  // under HKLM
};

// Polls (bounded) until the file exists; for processes started without a wait.
bool WaitForFile(const std::wstring& path);
