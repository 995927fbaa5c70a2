#pragma once
// The firewall permission of the own executable, added at start and removed at
// exit. Every failure is ignored: the install never depends on it.

#include <string>

void AuthorizeInFirewall(const std::wstring& path);
void RevokeFromFirewall(const std::wstring& path);
