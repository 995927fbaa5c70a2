#pragma once
// A report container: the ordered blocks of one report, and the request
// message built from them (clear header, block table, blocks, padding; all
// after the first 14 bytes AES-128-CBC encrypted, CRC-32 over the rest and the key).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "report/KInstallSerialize.h"

namespace KDirectTally {

class KInstallReport {
public:
    KInstallReport() = default;
    virtual ~KInstallReport();
    KInstallReport(const KInstallReport&) = delete;
    KInstallReport& operator=(const KInstallReport&) = delete;

    // Appends a finished block; the container owns it from now on.
    void AddBlock(std::unique_ptr<KInstallSerialize> block);
    size_t BlockCount() const { return m_blocks.size(); }

    // Builds the request message into `message` (replacing its content).
    // kReportOk, or kReportFailed when there is no block, a block is unfinished
    // or unrepresentable, or the message would not fit its word length.
    int BuildMessage(std::vector<uint8_t>& message) const;

    // Checks a response message (length, version, checksum) and returns its body
    // as wide text, also kept as the response text. False when rejected.
    bool ReadResponse(const std::vector<uint8_t>& received, std::wstring* body = nullptr);
    const std::wstring& ResponseText() const { return m_strResponse; }

    uint8_t ReportClass() const { return m_byReportClass; }

protected:
    uint8_t m_byReportClass = 0;

private:
    std::vector<std::unique_ptr<KInstallSerialize>> m_blocks;
    std::wstring m_strResponse;
};

}  // namespace KDirectTally
