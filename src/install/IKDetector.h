#pragma once
// The install controller as the installer window's worker drives it.

class IKDetector {
public:
    // InitEx with flag 0.
    virtual bool Init(int companyId, int trynoId) = 0;
    // Final report and reset to the state before initialisation.
    virtual void Uninit() = 0;
    // True when condition item `itemId` of the configuration holds.
    virtual bool CheckItem(int itemId) = 0;
    // Runs the steps selected by the bits of `action` (see KMain); true when all succeeded.
    virtual bool RunDetector(int action) = 0;
    virtual ~IKDetector() = default;
    // True when the configuration was loaded and the try node matched.
    virtual bool InitEx(int companyId, int trynoId, int flag) = 0;
};
