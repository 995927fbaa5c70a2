#include <gtest/gtest.h>

#include <cstdio>

#include "net/ProbeHost.h"

namespace {

TEST(ProbeHost, LoopbackAnswersOrIcmpIsUnavailable) {
    // 2 where ICMP echo may be sent; 0 where the system refuses it. Never -1:
    // the name resolves.
    const int replies = ProbeHost(L"127.0.0.1");
    std::printf("echo replies from 127.0.0.1: %d\n", replies);
    EXPECT_GE(replies, 0);
    EXPECT_LE(replies, 2);
}

TEST(ProbeHost, LocalhostNameResolves) {
    EXPECT_NE(ProbeHost(L"localhost"), -1);
}

TEST(ProbeHost, UnknownHostGivesMinusOne) {
    EXPECT_EQ(ProbeHost(L"no-such-host.invalid"), -1);
}

}  // namespace
