#pragma once
// "progressex": a progress bar whose percentage carries an extra text.

#include <string>

#include "skin/controls/CVxProgress.h"

class CVxProgressEx : public CVxProgress {
public:
    const char* GetElementName() const override { return "progressex"; }
    HRESULT SetAttribute(std::string_view name, std::string_view value, bool bLoading) override;

protected:
    std::wstring PercentText(double fraction) const override;

private:
    std::wstring m_strExtendText;
    int m_nPosImgLeft = 0;
};
