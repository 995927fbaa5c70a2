/*
 * Classifies a file as program, library or neither by reading only its headers. It reads the DOS
 * header at offset 0, follows e_lfanew to the NT signature and the file header just after it, and
 * checks the executable-image and library flags.
 */
#include "base/PeImage.h"

#include <windows.h>

#include "base/UniqueAny.h"

namespace {

// A short read counts as failure, so a truncated file never yields a partly filled header.
bool ReadAt(HANDLE file, LONG offset, void* buffer, DWORD size) {
    LARGE_INTEGER position;
    position.QuadPart = offset;
    if (!::SetFilePointerEx(file, position, nullptr, FILE_BEGIN))
        return false;
    DWORD read = 0;
    return ::ReadFile(file, buffer, size, &read, nullptr) && read == size;
}

}  // namespace

PeImageKind GetPeImageKind(const std::wstring& path) {
    torva::unique_hfile file(::CreateFileW(path.c_str(), GENERIC_READ,
                                           FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        return PeImageKind::NotAnImage;

    IMAGE_DOS_HEADER dos = {};
    // A zero or negative e_lfanew cannot point past the DOS header, so the file is rejected.
    if (!ReadAt(file.get(), 0, &dos, sizeof(dos)) || dos.e_magic != IMAGE_DOS_SIGNATURE ||
        dos.e_lfanew <= 0)
        return PeImageKind::NotAnImage;

    DWORD signature = 0;
    IMAGE_FILE_HEADER header = {};
    if (!ReadAt(file.get(), dos.e_lfanew, &signature, sizeof(signature)) ||
        signature != IMAGE_NT_SIGNATURE ||
        !ReadAt(file.get(), dos.e_lfanew + static_cast<LONG>(sizeof(signature)), &header,
                sizeof(header)))
        return PeImageKind::NotAnImage;

    if (!(header.Characteristics & IMAGE_FILE_EXECUTABLE_IMAGE))
        return PeImageKind::NotAnImage;
    return (header.Characteristics & IMAGE_FILE_DLL) ? PeImageKind::Library : PeImageKind::Program;
}

// At least four characters are required, so a bare "C:\" is rejected while "C:\a" passes. Only the
// first three characters are checked.
bool IsFullDrivePath(const std::wstring& path) {
    if (path.size() < 4)
        return false;
    const wchar_t drive = path[0];
    const bool letter = (drive >= L'A' && drive <= L'Z') || (drive >= L'a' && drive <= L'z');
    return letter && path[1] == L':' && path[2] == L'\\';
}
