#include <gtest/gtest.h>

#include <cstdio>

#include "common/TestEnv.h"
#include "net/ProbeHost.h"

namespace {

// Whether this machine lets a program send ICMP echo requests (through a raw
// socket or an unprivileged ping socket), as Wine's echo functions need;
// asked of Linux itself.
bool MachineAllowsIcmp() {
    return testenv::RunLinux(
        {"/usr/bin/python3", "-c",
         "import socket, sys\n"
         "for kind in (socket.SOCK_RAW, socket.SOCK_DGRAM):\n"
         "    try:\n"
         "        socket.socket(socket.AF_INET, kind, socket.IPPROTO_ICMP).close()\n"
         "        sys.exit(0)\n"
         "    except OSError:\n"
         "        pass\n"
         "sys.exit(1)\n"});
}

TEST(ProbeHost, LoopbackAnswersBothEchoes) {
    if (!MachineAllowsIcmp())
        GTEST_SKIP() << "this machine refuses ICMP sockets (neither raw nor ping sockets), "
                        "so no echo can be sent";
    const int replies = ProbeHost(L"127.0.0.1");
    std::printf("echo replies from 127.0.0.1: %d\n", replies);
    EXPECT_EQ(replies, 2);
}

TEST(ProbeHost, LocalhostNameResolves) {
    EXPECT_NE(ProbeHost(L"localhost"), -1);
}

TEST(ProbeHost, UnknownHostGivesMinusOne) {
    EXPECT_EQ(ProbeHost(L"no-such-host.invalid"), -1);
}

}  // namespace
