#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/DeploySettings.h"
#include "base/StringConv.h"
#include "base/Crc32.h"
#include "rules/CityProtocol.h"

namespace {

using Bytes = std::vector<unsigned char>;

uint32_t Le32(const unsigned char* p) {
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// A reply as the service frames it: two length bytes, CRC-32, scrambled payload.
Bytes MakeReply(const std::string& payload, bool goodCrc = true) {
    Bytes reply(kCityHeaderSize, 0);
    reply.insert(reply.end(), payload.begin(), payload.end());
    ScrambleCityBytes(reply.data() + kCityHeaderSize, payload.size(), deploy::CityKey());
    reply[0] = static_cast<unsigned char>(reply.size());
    reply[1] = static_cast<unsigned char>(reply.size() >> 8);
    uint32_t crc = Crc32(0, reply.data() + kCityHeaderSize, payload.size());
    if (!goodCrc)
        crc ^= 0x00010000u;
    for (int i = 0; i < 4; ++i) reply[2 + i] = static_cast<unsigned char>(crc >> (8 * i));
    return reply;
}

TEST(CityProtocol, ScrambleIsItsOwnInverseAndCyclesTheKey) {
    const uint8_t* key = deploy::CityKey();
    Bytes data(40, 0);
    ScrambleCityBytes(data.data(), data.size(), key);
    for (size_t i = 0; i < data.size(); ++i) EXPECT_EQ(key[i % kCityKeySize], data[i]) << i;
    ScrambleCityBytes(data.data(), data.size(), key);
    EXPECT_EQ(Bytes(40, 0), data);
}

TEST(CityProtocol, RequestLayout) {
    const std::string id = "0123456789ABCDEF0123456789ABCDEF";
    Bytes request = BuildCityRequest(id, deploy::CityKey());
    ASSERT_EQ(kCityRequestSize, request.size());
    EXPECT_EQ(28, request[0] | request[1] << 8);
    EXPECT_EQ(Crc32(0, request.data() + 6, 22), Le32(request.data() + 2));

    Bytes body(request.begin() + 6, request.end());
    ScrambleCityBytes(body.data(), body.size(), deploy::CityKey());
    Bytes expected(22, 0);
    std::memcpy(expected.data() + 2, id.data(), 16);  // only the first 16 bytes
    EXPECT_EQ(expected, body);
}

TEST(CityProtocol, ShortIdentifierIsZeroPadded) {
    Bytes request = BuildCityRequest("abc", deploy::CityKey());
    ASSERT_EQ(kCityRequestSize, request.size());
    Bytes body(request.begin() + 6, request.end());
    ScrambleCityBytes(body.data(), body.size(), deploy::CityKey());
    Bytes expected(22, 0);
    std::memcpy(expected.data() + 2, "abc", 3);
    EXPECT_EQ(expected, body);
}

struct ReplyCase {
    const char* name;
    Bytes reply;
    bool ok;
    std::wstring text;
};

std::vector<ReplyCase> ReplyCases() {
    const std::string json = "{\"cityid\":\"110000\",\"ret\":0}";
    return {
        {"empty", {}, false, L""},
        {"five bytes", Bytes(5, 0), false, L""},
        {"exactly six bytes", MakeReply(""), false, L""},
        {"bad crc", MakeReply(json, false), false, L""},
        {"error 2#", MakeReply("2#denied"), false, L""},
        {"error 1#", MakeReply("1#no city"), false, L""},
        {"bare error marker", MakeReply("2#"), false, L""},
        {"json", MakeReply(json), true, L"{\"cityid\":\"110000\",\"ret\":0}"},
        {"one byte", MakeReply("x"), true, L"x"},
        {"digit without marker", MakeReply("2"), true, L"2"},
        {"marker later in text", MakeReply("{\"a\":\"2#\"}"), true, L"{\"a\":\"2#\"}"},
        {"zero byte ends text", MakeReply(std::string("{\"a\":1}\0junk", 12)), true, L"{\"a\":1}"},
        {"leading zero byte", MakeReply(std::string("\0{}", 3)), true, L""},
        {"utf-8", MakeReply("{\"cityid\":\"\xE5\x8C\x97\"}"), true, L"{\"cityid\":\"\x5317\"}"},
    };
}

TEST(CityProtocol, ReplyTable) {
    for (const ReplyCase& c : ReplyCases()) {
        std::wstring text = L"stale";
        EXPECT_EQ(c.ok, ParseCityReply(c.reply, deploy::CityKey(), text)) << c.name;
        if (c.ok) {
            EXPECT_EQ(c.text, text) << c.name;
        } else {
            EXPECT_EQ(L"", text) << c.name;
        }
    }
}

TEST(CityProtocol, SixByteReplyWithMatchingCrcIsRefused) {
    Bytes reply = MakeReply("");
    ASSERT_EQ(6u, reply.size());
    ASSERT_EQ(Crc32(0, nullptr, 0), Le32(reply.data() + 2));
    std::wstring text;
    EXPECT_FALSE(ParseCityReply(reply, deploy::CityKey(), text));
}

TEST(CityProtocol, LengthFieldIsNotInterpreted) {
    Bytes reply = MakeReply("{\"ret\":0}");
    reply[0] = 0xFF;
    reply[1] = 0xFF;
    std::wstring text;
    EXPECT_TRUE(ParseCityReply(reply, deploy::CityKey(), text));
    EXPECT_EQ(L"{\"ret\":0}", text);
}

}  // namespace
