#include "base/RunIdentity.h"

#include <vector>

#include "base/ModulePath.h"
#include "base/StringConv.h"

namespace torva {
namespace {

RunIdentity g_identity;  // written once before other threads exist

enum class ArgState { Between, KeyStart, Key, ValueStart, Value };

std::vector<std::wstring> SplitPieces(const std::wstring& text) {
    std::vector<std::wstring> pieces;
    size_t start = 0;
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == L'_') {
            if (i > start)
                pieces.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    return pieces;
}

bool AllDigits(const std::wstring& text, size_t minLength, size_t maxLength) {
    if (text.size() < minLength || text.size() > maxLength)
        return false;
    for (wchar_t c : text)
        if (c < L'0' || c > L'9')
            return false;
    return true;
}

// The value of a digits-only piece, saturated so that long runs stay above any limit.
long long DigitsValue(const std::wstring& digits) {
    long long value = 0;
    for (wchar_t c : digits) {
        value = value * 10 + (c - L'0');
        if (value > 1000000000LL)
            return value;
    }
    return value;
}

std::wstring WithoutLastExtension(const std::wstring& fileName) {
    const size_t dot = fileName.rfind(L'.');
    return dot == std::wstring::npos ? fileName : fileName.substr(0, dot);
}

// The file name up to its first ".exe" (exact case); nullopt when there is none.
std::optional<std::wstring> BeforeExe(const std::wstring& fileName) {
    const size_t at = fileName.find(L".exe");
    if (at == std::wstring::npos)
        return std::nullopt;
    return fileName.substr(0, at);
}

int KeyNumber(const std::wstring& value) {
    return value.empty() ? 1 : LeadingInt(value);
}

}  // namespace

namespace {

struct ScanEnd {
    ArgState state;
    bool bInQuotes;
};

// The state machine over the line and, when `closeAtEnd`, its terminating NUL
// (which closes a pending key or value). Keys go to `out` when it is given.
ScanEnd Scan(const std::wstring& line, bool closeAtEnd, std::vector<StartupArg>* out) {
    ArgState state = ArgState::Between;
    bool inQuotes = false, quotedValue = false;
    size_t keyBegin = 0, keyEnd = 0, valueBegin = 0;
    auto store = [&](std::wstring key, std::wstring value) {
        if (out && !key.empty())
            out->push_back({std::move(key), std::move(value)});
    };

    const size_t stop = closeAtEnd ? line.size() + 1 : line.size();
    for (size_t i = 0; i < stop; ++i) {
        const wchar_t c = i < line.size() ? line[i] : L'\0';
        switch (state) {
            case ArgState::Between:
                if (!inQuotes) {
                    if (c == L'"')
                        inQuotes = quotedValue = true;
                    else if (c == L'-' || c == L'/')
                        state = ArgState::KeyStart;
                } else if (c == L'"') {
                    // A quoted token between keys is skipped whole; leaving the
                    // quoted-value mark set would make the next key's value swallow
                    // the rest of the line.
                    inQuotes = quotedValue = false;
                }
                break;
            case ArgState::KeyStart:
                // A lone dash or slash opens no key: taking the space after it as
                // the key's first character would swallow the key that follows.
                if (c == L' ' || c == L'\0') {
                    state = ArgState::Between;
                    break;
                }
                keyBegin = i;
                state = ArgState::Key;
                break;
            case ArgState::Key:
                if (c == L' ' || c == L'\0') {
                    store(line.substr(keyBegin, i - keyBegin), std::wstring());
                    state = ArgState::Between;
                } else if (c == L':') {
                    keyEnd = i;
                    state = ArgState::ValueStart;
                }
                break;
            case ArgState::ValueStart:
                if (c == L' ' || c == L'\0') {
                    store(line.substr(keyBegin, keyEnd - keyBegin), std::wstring());
                    state = ArgState::Between;
                } else {
                    if (c == L'"') {
                        inQuotes = quotedValue = true;
                        valueBegin = i + 1;
                    } else {
                        valueBegin = i;
                    }
                    state = ArgState::Value;
                }
                break;
            case ArgState::Value: {
                const bool ends = quotedValue ? ((c == L'"' && inQuotes) || c == L'\0')
                                              : (c == L' ' || c == L'\0');
                if (ends) {
                    store(line.substr(keyBegin, keyEnd - keyBegin),
                          line.substr(valueBegin, i - valueBegin));
                    inQuotes = quotedValue = false;
                    state = ArgState::Between;
                }
                break;
            }
        }
    }
    return {state, inQuotes};
}

}  // namespace

std::vector<StartupArg> ScanStartupArgs(const std::wstring& commandLine) {
    std::vector<StartupArg> args;
    Scan(commandLine, true, &args);
    return args;
}

bool EndsInsideQuotes(const std::wstring& commandLine) {
    return Scan(commandLine, false, nullptr).bInQuotes;
}

std::optional<KStartupArgs> ParseStartupArgs(const wchar_t* commandLine) {
    if (!commandLine)
        return std::nullopt;
    KStartupArgs args;
    // A later occurrence of a key replaces an earlier one.
    for (StartupArg& arg : ScanStartupArgs(commandLine)) args[arg.strKey] = std::move(arg.strValue);
    return args;
}

RunIdentity ComputeRunIdentity(const wchar_t* commandLine, const std::wstring& ownFileName) {
    RunIdentity identity;
    if (auto args = ParseStartupArgs(commandLine)) {
        if (auto it = args->find(L"cid"); it != args->end())
            identity.nCompanyID = KeyNumber(it->second);
        if (auto it = args->find(L"tid"); it != args->end())
            identity.nTrynoID = KeyNumber(it->second);
        if (args->count(L"silent"))
            identity.bSilent = true;
    }

    // Tail rule: ..._<cid>_<tid>_<version>, always applied.
    const auto tail = SplitPieces(WithoutLastExtension(ownFileName));
    const size_t n = tail.size();
    if (n >= 3 && AllDigits(tail[n - 3], 1, 5) && AllDigits(tail[n - 2], 1, 5)) {
        identity.nCompanyID = static_cast<int>(DigitsValue(tail[n - 3]));
        identity.nTrynoID = static_cast<int>(DigitsValue(tail[n - 2]));
    }

    const auto stem = BeforeExe(ownFileName);
    // Head rule: <name>_<cid>_<tid>....exe.
    if ((identity.nCompanyID == -1 || identity.nTrynoID == -1) && stem) {
        const auto head = SplitPieces(*stem);
        if (head.size() >= 3 && AllDigits(head[1], 1, SIZE_MAX) &&
            AllDigits(head[2], 1, SIZE_MAX) && DigitsValue(head[1]) <= 65536 &&
            DigitsValue(head[2]) <= 65536) {
            identity.nCompanyID = static_cast<int>(DigitsValue(head[1]));
            identity.nTrynoID = static_cast<int>(DigitsValue(head[2]));
        }
    }

    if (identity.nCompanyID == -1 || identity.nTrynoID == -1) {
        identity.nCompanyID = 240;
        identity.nTrynoID = 12;
    }

    // Silent rule: any piece but the first reads "silent".
    if (stem) {
        const auto pieces = SplitPieces(*stem);
        for (size_t i = pieces.size(); i-- > 1;) {
            if (EqualsNoCase(pieces[i], L"silent")) {
                identity.bSilent = true;
                break;
            }
        }
    }
    return identity;
}

void ResolveRunIdentity(const wchar_t* commandLine) {
    const RunIdentity computed = ComputeRunIdentity(commandLine, GetOwnFileName());
    const bool silent = g_identity.bSilent || computed.bSilent;  // once set it stays set
    g_identity = computed;
    g_identity.bSilent = silent;
}

const RunIdentity& GetRunIdentity() {
    return g_identity;
}
bool IsSilent() {
    return g_identity.bSilent;
}
void SetRunIdentityForTest(const RunIdentity& identity) {
    g_identity = identity;
}

}  // namespace torva
