#pragma once
// Opening the user agreement and the privacy statement in the user's browser.

namespace KAgreementLinks {
enum class Link { Agreement, Privacy };
void OpenAgreementLink(Link which);
}  // namespace KAgreementLinks
