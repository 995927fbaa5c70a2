// The installer's readings of its own file name against the table that the
// publisher toolkit's naming of channel copies is tested with
// (tests/install/data/own_names.json), so that the two cannot drift.

#include <gtest/gtest.h>

#include <string>

#include "base/OwnFileName.h"
#include "base/RunIdentity.h"
#include "base/StringConv.h"
#include "base/VxJsonDocument.h"
#include "common/TestEnv.h"
#include "install/PacketNaming.h"

namespace {

std::wstring WithoutLastExtension(const std::wstring& name) {
    const size_t dot = name.rfind(L'.');
    return dot == std::wstring::npos ? name : name.substr(0, dot);
}

TEST(OwnNameTable, EveryNameReadsAsListed) {
    const std::string text =
        testenv::ReadFileBytes(testenv::SourcePath("tests/install/data/own_names.json"));
    ASSERT_FALSE(text.empty()) << "the naming table is missing";
    VxJson::Document doc;
    ASSERT_EQ(doc.Parse(torva::Utf8ToWide(text)), 1);
    VxJson::Handle cases = doc.Member(L"cases");
    ASSERT_GT(cases.Count(), 30u);
    for (size_t i = 0; i < cases.Count(); ++i) {
        VxJson::Handle c = cases.Item(i);
        const std::wstring name = c[L"name"].GetString();
        SCOPED_TRACE(torva::WideToUtf8(name));
        const torva::RunIdentity identity = torva::ComputeRunIdentity(nullptr, name);
        EXPECT_EQ(identity.nCompanyID, c[L"cid"].GetLong());
        EXPECT_EQ(identity.nTrynoID, c[L"tid"].GetLong());
        EXPECT_EQ(identity.bSilent, c[L"silent"].GetBool());

        const std::wstring own = WithoutLastExtension(name);
        const torva::OwnVersion v = torva::ParseOwnVersion(own);
        EXPECT_EQ(torva::FormatText(L"%d.%d.%d.%d", v.a, v.b, v.c, v.d), c[L"version"].GetString());
        const torva::NameTags tags = torva::ParseNameTags(own);
        EXPECT_EQ(tags.strVersion, c[L"version_tag"].GetString());
        EXPECT_EQ(tags.strChannel, c[L"channel"].GetString());
        EXPECT_EQ(torva::MakePacketName(tags, v), c[L"packet"].GetString());
    }
}

}  // namespace
