#pragma once
// Opening the user agreement and the privacy statement in the user's browser.

namespace KAgreementLinks {
enum class Link { Agreement, Privacy };
// As the desktop user (base/UserTokens); without the user's token, logged and
// opened by this process as before.
void OpenAgreementLink(Link which);
}  // namespace KAgreementLinks
