#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

#include "rules/CityLookup.h"
#include "rules/VpnCheck.h"

namespace {

constexpr DWORD kBufferTooSmall = 603;
constexpr DWORD kInvalidSize = 632;

struct Call {
    bool bBuffer;
    DWORD dwEntrySize;  // first entry's size field, 0 without buffer
    DWORD dwBytes;      // buffer size passed
};

// Stands in for RasEnumConnectionsW: answers like the system for its list of
// device types, unless told to fail or to misreport.
struct FakeRas {
    std::vector<std::wstring> devices;
    DWORD dwSizingStatus = 0;    // nonzero: the sizing call returns it
    DWORD dwListingStatus = 0;   // nonzero: the second call returns it
    DWORD dwReportedCount = 0;   // nonzero: count claimed by the sizing call
    DWORD dwReportedBytes = 0;   // nonzero: byte size claimed by the sizing call
    DWORD dwListedCount = 0;     // nonzero: count claimed by the second call
    bool bUnterminated = false;  // fill the whole device type field
    std::vector<Call> calls;
};
FakeRas g_fake;

DWORD WINAPI FakeEnum(LPRASCONNW conns, LPDWORD bytes, LPDWORD count) {
    g_fake.calls.push_back({conns != nullptr, conns ? conns->dwSize : 0, *bytes});
    const bool sizing = g_fake.calls.size() == 1;
    if (sizing && g_fake.dwSizingStatus)
        return g_fake.dwSizingStatus;
    if (!sizing && g_fake.dwListingStatus)
        return g_fake.dwListingStatus;

    const DWORD n = static_cast<DWORD>(g_fake.devices.size());
    const DWORD need = n * sizeof(RASCONNW);
    if (conns && conns->dwSize != sizeof(RASCONNW) && !(sizing && conns->dwSize == 52))
        return kInvalidSize;
    if (!conns || *bytes < need) {
        *bytes = g_fake.dwReportedBytes ? g_fake.dwReportedBytes : need;
        *count = g_fake.dwReportedCount ? g_fake.dwReportedCount : n;
        return n ? kBufferTooSmall : ERROR_SUCCESS;
    }
    for (DWORD i = 0; i < n; ++i) {
        RASCONNW& entry = conns[i];
        entry.dwSize = sizeof(RASCONNW);
        std::wstring type = g_fake.devices[i];
        if (g_fake.bUnterminated) {
            for (size_t k = 0; k < RAS_MaxDeviceType + 1; ++k)
                entry.szDeviceType[k] = type[k % type.size()];
        } else {
            wcsncpy(entry.szDeviceType, type.c_str(), RAS_MaxDeviceType);
        }
    }
    *bytes = need;
    *count = g_fake.dwListedCount ? g_fake.dwListedCount : n;
    return ERROR_SUCCESS;
}

class VpnCheck : public ::testing::Test {
protected:
    void SetUp() override { g_fake = FakeRas(); }
};

TEST_F(VpnCheck, NoConnectionsIsReadWithoutVpn) {
    bool found = true;
    EXPECT_TRUE(FindVpnConnection(FakeEnum, false, found));
    EXPECT_FALSE(found);
    ASSERT_EQ(1u, g_fake.calls.size());  // nothing to list after the sizing call
    EXPECT_FALSE(g_fake.calls[0].bBuffer);
    EXPECT_EQ(0u, g_fake.calls[0].dwBytes);
}

TEST_F(VpnCheck, UpperCaseVpnDeviceIsFound) {
    g_fake.devices = {L"modem", L"VPN"};
    bool found = false;
    EXPECT_TRUE(FindVpnConnection(FakeEnum, false, found));
    EXPECT_TRUE(found);
    ASSERT_EQ(2u, g_fake.calls.size());
    // The listing call sizes its first entry as the system reported it.
    EXPECT_EQ(sizeof(RASCONNW), g_fake.calls[1].dwEntrySize);
    EXPECT_EQ(2 * sizeof(RASCONNW), g_fake.calls[1].dwBytes);
}

TEST_F(VpnCheck, OtherDevicesAreNotVpn) {
    g_fake.devices = {L"modem", L"isdn", L"vpnx", L"pppoe"};
    bool found = true;
    EXPECT_TRUE(FindVpnConnection(FakeEnum, false, found));
    EXPECT_FALSE(found);
}

TEST_F(VpnCheck, XpSizingCallPassesOneSizedEntry) {
    bool found = false;
    g_fake.devices = {L"vpn"};
    EXPECT_TRUE(FindVpnConnection(FakeEnum, true, found));
    EXPECT_TRUE(found);
    ASSERT_GE(g_fake.calls.size(), 1u);
    EXPECT_TRUE(g_fake.calls[0].bBuffer);
    EXPECT_EQ(kXpSizingEntryBytes, g_fake.calls[0].dwEntrySize);
    EXPECT_EQ(kXpSizingEntryBytes, g_fake.calls[0].dwBytes);
}

TEST_F(VpnCheck, FailedSizingCallIsNotRead) {
    g_fake.devices = {L"vpn"};
    g_fake.dwSizingStatus = ERROR_ACCESS_DENIED;
    bool found = true;
    EXPECT_FALSE(FindVpnConnection(FakeEnum, false, found));
    EXPECT_FALSE(found);
}

TEST_F(VpnCheck, FailedListingCallIsNotRead) {
    g_fake.devices = {L"vpn"};
    g_fake.dwListingStatus = kBufferTooSmall;  // the list grew in between
    bool found = true;
    EXPECT_FALSE(FindVpnConnection(FakeEnum, false, found));
    EXPECT_FALSE(found);
}

TEST_F(VpnCheck, ZeroCountWithBytesMeansNoConnections) {
    g_fake.dwReportedBytes = 100;  // a size, but no entries
    bool found = true;
    EXPECT_TRUE(FindVpnConnection(FakeEnum, false, found));
    EXPECT_FALSE(found);
    EXPECT_EQ(1u, g_fake.calls.size());
}

TEST_F(VpnCheck, EntriesTooSmallToReadAreRefused) {
    g_fake.devices = {L"vpn"};
    g_fake.dwReportedBytes = 10;
    bool found = true;
    EXPECT_FALSE(FindVpnConnection(FakeEnum, false, found));
    EXPECT_FALSE(found);
    EXPECT_EQ(1u, g_fake.calls.size());
}

TEST_F(VpnCheck, OverstatedListedCountStaysInsideTheBuffer) {
    g_fake.devices = {L"modem"};
    g_fake.dwListedCount = 100000;
    bool found = true;
    EXPECT_TRUE(FindVpnConnection(FakeEnum, false, found));
    EXPECT_FALSE(found);
}

TEST_F(VpnCheck, UnterminatedDeviceTypeIsReadWithinItsField) {
    g_fake.devices = {L"vpn"};
    g_fake.bUnterminated = true;  // "vpnvpnvpn..." over all 17 characters
    bool found = true;
    EXPECT_TRUE(FindVpnConnection(FakeEnum, false, found));
    EXPECT_FALSE(found);
}

TEST_F(VpnCheck, MissingFunctionIsNotRead) {
    bool found = true;
    EXPECT_FALSE(FindVpnConnection(nullptr, false, found));
    EXPECT_FALSE(found);
}

// The machines the tests run on have no VPN connection: the system enumeration
// either cannot be read (no RAS support) or finds none.
TEST(VpnCheckSystem, NoVpnOnTestMachine) {
    bool found = true;
    bool read = IsVpnConnected(found);
    EXPECT_FALSE(found);
    std::printf("system connection list %s\n", read ? "read" : "not readable");
}

}  // namespace
