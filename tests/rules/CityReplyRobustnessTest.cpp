// Mutated and random replies: the reply check must answer true or false and
// never bring the process down; what it accepts must be safe to parse.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "base/DeploySettings.h"
#include "base/Crc32.h"
#include "base/VxJsonDocument.h"
#include "rules/CityProtocol.h"

namespace {

using Bytes = std::vector<unsigned char>;

void Reframe(Bytes& reply) {
    if (reply.size() < kCityHeaderSize)
        return;
    uint32_t crc = Crc32(0, reply.data() + kCityHeaderSize, reply.size() - kCityHeaderSize);
    for (int i = 0; i < 4; ++i) reply[2 + i] = static_cast<unsigned char>(crc >> (8 * i));
}

Bytes Frame(const std::string& payload) {
    Bytes reply(kCityHeaderSize, 0);
    reply.insert(reply.end(), payload.begin(), payload.end());
    ScrambleCityBytes(reply.data() + kCityHeaderSize, payload.size(), deploy::CityKey());
    Reframe(reply);
    return reply;
}

TEST(CityReplyRobustness, MutatedRepliesAnswerTrueOrFalse) {
    const std::string seeds[] = {"{\"cityid\":\"110000\",\"ret\":0}", "2#denied", "1#",
                                 "{\"cityid\":\"\xE5\x8C\x97\xE4\xBA\xAC\",\"ret\":1}"};
    std::mt19937 rng(7);
    int accepted = 0, refused = 0, parsed = 0;
    for (int i = 0; i < 20000; ++i) {
        Bytes reply = Frame(seeds[i % 4]);
        int edits = std::uniform_int_distribution<int>(1, 5)(rng);
        for (int e = 0; e < edits; ++e) {
            size_t pos = std::uniform_int_distribution<size_t>(0, reply.size())(rng);
            unsigned char byte = static_cast<unsigned char>(rng());
            switch (std::uniform_int_distribution<int>(0, 3)(rng)) {
                case 0:
                    if (pos < reply.size())
                        reply[pos] = byte;
                    break;
                case 1:
                    reply.insert(reply.begin() + pos, byte);
                    break;
                case 2:
                    if (pos < reply.size())
                        reply.erase(reply.begin() + pos);
                    break;
                default:
                    reply.resize(pos);
                    break;
            }
        }
        // Half of the replies get a matching checksum so that the text stage is reached.
        if (i % 2)
            Reframe(reply);
        std::wstring text;
        bool ok = ParseCityReply(reply, deploy::CityKey(), text);
        if (!ok) {
            ASSERT_TRUE(text.empty()) << i;
            ++refused;
            continue;
        }
        ++accepted;
        ASSERT_GT(reply.size(), kCityHeaderSize);
        ASSERT_FALSE(text.size() >= 2 && (text[0] == L'1' || text[0] == L'2') && text[1] == L'#');
        VxJson::Document doc;
        if (doc.Parse(text)) {
            ++parsed;
            doc[L"cityid"].GetString();
        }
    }
    EXPECT_GT(accepted, 0);
    EXPECT_GT(refused, 0);
    EXPECT_GT(parsed, 0);
}

TEST(CityReplyRobustness, RandomBytesAnswerTrueOrFalse) {
    std::mt19937 rng(99);
    for (int i = 0; i < 20000; ++i) {
        Bytes reply(std::uniform_int_distribution<size_t>(0, 300)(rng));
        for (auto& b : reply) b = static_cast<unsigned char>(rng());
        if (i % 3 == 0)
            Reframe(reply);
        std::wstring text;
        bool ok = ParseCityReply(reply, deploy::CityKey(), text);
        if (ok) {
            ASSERT_GT(reply.size(), kCityHeaderSize) << i;
        } else {
            ASSERT_TRUE(text.empty()) << i;
        }
    }
}

}  // namespace
