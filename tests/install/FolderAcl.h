#pragma once
// What a folder's security lets an ordinary user do, read from its ACEs.

#include <windows.h>

#include <string>

struct FolderAclFacts {
    bool bHasDacl = false;           // a missing DACL lets everyone do everything
    bool bProtected = false;         // SE_DACL_PROTECTED: nothing flows in from the parent
    bool bAnyInherited = false;      // some ACE carries INHERITED_ACE
    bool bUnknownAce = false;        // an ACE kind this check does not evaluate
    ACCESS_MASK ordinaryWrites = 0;  // write rights an ordinary user holds
    ACCESS_MASK everyoneAccess = 0;  // rights granted to Everyone
};

// Evaluates the descriptor's DACL, in ACE order, for an ordinary user: one who
// is neither an administrator nor the system. A grant to any other SID counts
// as the user's; a denial counts when it names a group every user holds
// (Everyone, Authenticated Users, Users, Interactive). Generic rights are mapped
// to file rights; inherit-only ACEs do not count for the folder itself.
FolderAclFacts ReadFolderAcl(PSECURITY_DESCRIPTOR descriptor);
FolderAclFacts ReadFolderAclFromSddl(const std::wstring& sddl);

// The rights that change a folder or what is in it.
constexpr ACCESS_MASK kFolderWriteRights = FILE_ADD_FILE | FILE_ADD_SUBDIRECTORY | FILE_WRITE_EA |
                                           FILE_DELETE_CHILD | FILE_WRITE_ATTRIBUTES | DELETE |
                                           WRITE_DAC | WRITE_OWNER;
