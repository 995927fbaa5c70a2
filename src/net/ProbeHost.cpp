/*
 * Counts ICMP echo replies from a host. It resolves the host name with Winsock to its first IPv4
 * address, loads the ICMP echo functions at run time, sends up to kEchoCount echoes and counts the
 * replies with status IP_SUCCESS. Every return after a successful WSAStartup calls WSACleanup
 * first. The result is -1 when the sockets layer or the name lookup fails, and 0 when the run is
 * already cancelled or the echo functions cannot be loaded or opened.
 */
#include "net/ProbeHost.h"

#include <winsock2.h>
#include <windows.h>
#include <iphlpapi.h>
#include <icmpapi.h>

#include <cstdio>
#include <cstring>

#include "base/RunCancel.h"
#include "base/StringConv.h"
#include "base/SystemLibrary.h"

namespace {

// With two echoes and at most 1 s each, the echo part of a probe lasts at most about 2 s.
constexpr int kEchoCount = 2;
constexpr DWORD kEchoWaitMs = 1000;
const char kPayload[] = "Data Buffer";  // 12 bytes with the terminating zero
// One reply record, the echoed data and room for an ICMP error message.
constexpr DWORD kReplyBufferSize = sizeof(ICMP_ECHO_REPLY) + sizeof(kPayload) + 8;
// -1 keeps a sockets or lookup failure apart from a reachable host that answered nothing.
constexpr int kProbeFailed = -1;

using IcmpCreateFileFn = HANDLE(WINAPI*)();
using IcmpCloseHandleFn = BOOL(WINAPI*)(HANDLE);
using IcmpSendEchoFn = DWORD(WINAPI*)(HANDLE, IPAddr, LPVOID, WORD, PIP_OPTION_INFORMATION, LPVOID,
                                      DWORD, DWORD);

// Keeps the library's module handle together with the pointers taken from it.
struct IcmpFunctions {
    torva::unique_hmodule module;
    IcmpCreateFileFn create = nullptr;
    IcmpCloseHandleFn close = nullptr;
    IcmpSendEchoFn send = nullptr;
};

// The echo functions live in iphlpapi.dll, on old systems in icmp.dll.
IcmpFunctions LoadIcmp() {
    // Tries each library in turn and keeps the first one that exports all three functions.
    for (const wchar_t* name : {L"iphlpapi.dll", L"icmp.dll"}) {
        IcmpFunctions icmp;
        icmp.module = torva::LoadSystemLibrary(name);
        icmp.create = torva::GetProc<IcmpCreateFileFn>(icmp.module.get(), "IcmpCreateFile");
        icmp.close = torva::GetProc<IcmpCloseHandleFn>(icmp.module.get(), "IcmpCloseHandle");
        icmp.send = torva::GetProc<IcmpSendEchoFn>(icmp.module.get(), "IcmpSendEcho");
        if (icmp.create && icmp.close && icmp.send)
            return icmp;
    }
    // All pointers are null here, so ProbeHost returns 0.
    return IcmpFunctions();
}

void ReportSocketError(const char* operation) {
    fprintf(stderr, "\nAn error occured in %s operation: WSAGetLastError () = %d\n", operation,
            ::WSAGetLastError());
}

}  // namespace

int ProbeHost(const std::wstring& host) {
    // A cancelled run waits for no echo: nothing answered.
    if (torva::ThreadCancelled())
        return 0;
    WSADATA data;
    // WSAStartup returns its error directly rather than through WSAGetLastError, so that value is
    // the one printed.
    const int startError = ::WSAStartup(MAKEWORD(2, 2), &data);
    if (startError != 0) {
        fprintf(stderr, "\nAn error occured in WSAStartup operation: WSAGetLastError () = %d\n",
                startError);
        return kProbeFailed;
    }

    const std::string name = torva::WideToAnsi(host);
    const hostent* entry = ::gethostbyname(name.c_str());
    // Only an IPv4 entry with at least one address is accepted.
    if (!entry || entry->h_addrtype != AF_INET || !entry->h_addr_list || !entry->h_addr_list[0]) {
        ReportSocketError("gethostbyname");
        ::WSACleanup();
        return kProbeFailed;
    }
    in_addr address;
    // The address is copied out of Winsock's hostent before WSACleanup runs.
    memcpy(&address, entry->h_addr_list[0], sizeof(address));

    int replies = 0;
    IcmpFunctions icmp = LoadIcmp();
    // A missing create function is handled like a failed create.
    const HANDLE echo = icmp.create ? icmp.create() : INVALID_HANDLE_VALUE;
    if (echo == INVALID_HANDLE_VALUE) {
        ::WSACleanup();
        return 0;
    }
    // The payload is copied into a writable array because IcmpSendEcho takes a non-const pointer.
    char payload[sizeof(kPayload)];
    memcpy(payload, kPayload, sizeof(kPayload));
    // Cancellation is checked before each echo, so a cancelled probe returns the replies counted
    // so far.
    for (int i = 0; i < kEchoCount && !torva::ThreadCancelled(); ++i) {
        // The buffer is aligned so it can be read as an ICMP_ECHO_REPLY, and it is zeroed on each
        // pass.
        alignas(ICMP_ECHO_REPLY) unsigned char reply[kReplyBufferSize] = {};
        // IcmpSendEcho returns the number of replies in the buffer, 0 on timeout or error; only
        // the first record is examined.
        if (icmp.send(echo, address.S_un.S_addr, payload, sizeof(payload), nullptr, reply,
                      kReplyBufferSize, kEchoWaitMs) > 0) {
            const ICMP_ECHO_REPLY* answer = reinterpret_cast<const ICMP_ECHO_REPLY*>(reply);
            if (answer->Status == IP_SUCCESS)
                ++replies;
        }
    }
    icmp.close(echo);

    // A failed cleanup turns the whole probe into -1, even when replies were counted.
    if (::WSACleanup() != 0) {
        ReportSocketError("WSACleanup");
        return kProbeFailed;
    }
    return replies;
}
