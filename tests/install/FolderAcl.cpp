/*
 * Reduces a folder's DACL to FolderAclFacts: the write rights an ordinary user ends up with, what
 * Everyone is granted, and flags for protection, inheritance and ACE kinds that are not evaluated.
 * ReadFolderAclFromSddl parses text into a descriptor and hands it to ReadFolderAcl. The SID
 * helpers sort each ACE's trustee into a group every user holds, administrators or the system, or
 * anyone else.
 */
#include "FolderAcl.h"

#include <sddl.h>

#include <vector>

#include "base/UniqueAny.h"

namespace {

// Groups that every ordinary interactive user holds: a denial to them binds
// every such user.
const wchar_t* const kEveryUsersGroups[] = {L"S-1-1-0", L"S-1-5-11", L"S-1-5-32-545", L"S-1-5-4"};
constexpr wchar_t kEveryone[] = L"S-1-1-0";

// The text SID is converted on each call and freed through the HLOCAL holder. Text that does not
// parse counts as no match.
bool SidIs(PSID sid, const wchar_t* text) {
    PSID other = nullptr;
    if (!::ConvertStringSidToSidW(text, &other))
        return false;
    torva::unique_hlocal hold(other);
    return ::EqualSid(sid, other) != FALSE;
}

bool IsEveryUsersGroup(PSID sid) {
    for (const wchar_t* text : kEveryUsersGroups)
        if (SidIs(sid, text))
            return true;
    return false;
}

bool IsPrivileged(PSID sid) {
    return ::IsWellKnownSid(sid, WinBuiltinAdministratorsSid) ||
           ::IsWellKnownSid(sid, WinLocalSystemSid);
}

// Turns GENERIC_* bits into file rights, so a GENERIC_WRITE grant shows up as the
// kFolderWriteRights bits it implies.
ACCESS_MASK MapToFileRights(ACCESS_MASK mask) {
    GENERIC_MAPPING mapping = {FILE_GENERIC_READ, FILE_GENERIC_WRITE, FILE_GENERIC_EXECUTE,
                               FILE_ALL_ACCESS};
    ::MapGenericMask(&mask, &mapping);
    return mask;
}

}  // namespace

FolderAclFacts ReadFolderAcl(PSECURITY_DESCRIPTOR descriptor) {
    FolderAclFacts facts;
    BOOL present = FALSE;
    BOOL defaulted = FALSE;
    PACL dacl = nullptr;
    if (!::GetSecurityDescriptorDacl(descriptor, &present, &dacl, &defaulted) || !present ||
        !dacl) {
        // A failed read, a missing DACL or a null DACL all mean anyone may do anything, so every
        // folder write right is reported.
        facts.ordinaryWrites = kFolderWriteRights;
        facts.everyoneAccess = FILE_ALL_ACCESS;
        return facts;
    }
    facts.bHasDacl = true;
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    if (::GetSecurityDescriptorControl(descriptor, &control, &revision))
        facts.bProtected = (control & SE_DACL_PROTECTED) != 0;

    ACCESS_MASK granted = 0;
    ACCESS_MASK denied = 0;
    for (DWORD i = 0; i < dacl->AceCount; ++i) {
        ACE_HEADER* header = nullptr;
        if (!::GetAce(dacl, i, reinterpret_cast<void**>(&header)))
            continue;
        if (header->AceFlags & INHERITED_ACE)
            facts.bAnyInherited = true;
        // Inherit-only ACEs apply to children, not to this folder. They are skipped only after
        // they have set bAnyInherited above.
        if (header->AceFlags & INHERIT_ONLY_ACE)
            continue;
        if (header->AceType != ACCESS_ALLOWED_ACE_TYPE &&
            header->AceType != ACCESS_DENIED_ACE_TYPE) {
            facts.bUnknownAce = true;
            continue;
        }
        // Allowed and denied ACEs share the layout.
        auto* ace = reinterpret_cast<ACCESS_ALLOWED_ACE*>(header);
        PSID sid = &ace->SidStart;
        const ACCESS_MASK mask = MapToFileRights(ace->Mask);
        if (header->AceType == ACCESS_ALLOWED_ACE_TYPE && SidIs(sid, kEveryone))
            facts.everyoneAccess |= mask;
        // The first ACE that speaks of a right decides it. Any grant to someone
        // other than administrators or the system counts as an ordinary user's.
        if (header->AceType == ACCESS_DENIED_ACE_TYPE) {
            // Worked case: deny Users FILE_ADD_FILE, then allow Users FILE_ALL_ACCESS. Here denied
            // holds FILE_ADD_FILE and the grant adds everything else, so ordinaryWrites lacks
            // FILE_ADD_FILE. In the reverse order the grant comes first and the later denial masks
            // nothing.
            if (IsEveryUsersGroup(sid))
                denied |= mask & ~granted;
        } else if (!IsPrivileged(sid)) {
            granted |= mask & ~denied;
        }
    }
    facts.ordinaryWrites = granted & kFolderWriteRights;
    return facts;
}

FolderAclFacts ReadFolderAclFromSddl(const std::wstring& sddl) {
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    // Text that does not parse yields no DACL, an unevaluated ACE and every folder write right, so
    // a caller sees the folder as writable.
    if (!::ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1,
                                                                &descriptor, nullptr))
        return FolderAclFacts{false, false, false, true, kFolderWriteRights, 0};
    torva::unique_hlocal hold(descriptor);
    return ReadFolderAcl(descriptor);
}
