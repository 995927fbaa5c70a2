#pragma once
// The rules and packets of one try number of a channel.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "rules/KDlFileInfo.h"

class TiXmlElement;

class KTrynoNode {
public:
    virtual ~KTrynoNode() = default;

    // Reads the attributes and the valid dlfile children, in document order.
    void Load(const TiXmlElement& tryno);
    bool IsValid() const;

    int32_t m_nId = 0;
    int32_t m_nVersion = 0;
    int32_t m_nInterval = 0;  // days since the last uninstall; 0 disables the test
    std::string m_strCondition;
    std::vector<std::unique_ptr<KDlFileInfo>> m_dlFiles;
    int32_t m_nShowProgress = 0;  // stored, not consulted by the install flow
    std::string m_strTitle;       // stored, not consulted by the install flow
};
