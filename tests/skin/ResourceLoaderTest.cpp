// Resource lookup in the executable: type name and the low 16 bits of the id.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "skin/resources/VxResourceLoader.h"

namespace {

struct LookupCase {
    const wchar_t* type;
    UINT id;
    // A null prefix marks a lookup that must fail.
    const char* prefix;  // null: not found
};

class ResourceLookup : public ::testing::TestWithParam<LookupCase> {};

TEST_P(ResourceLookup, FindsByTypeAndLow16Bits) {
    const LookupCase& c = GetParam();
    // Starting with "stale" checks that a failed lookup empties the output instead of leaving the
    // old contents.
    std::string data = "stale";
    const bool found = VxResourceLoader::Instance().LoadResourceData(c.type, c.id, data);
    if (!c.prefix) {
        EXPECT_FALSE(found);
        EXPECT_TRUE(data.empty());
        return;
    }
    ASSERT_TRUE(found);
    EXPECT_EQ(0, data.compare(0, std::char_traits<char>::length(c.prefix), c.prefix));
    EXPECT_EQ('\0', data.c_str()[data.size()]);
}

// "XML" finding 10001 shows the type name matches regardless of case. 67153 is found because only
// its low 16 bits are used.
INSTANTIATE_TEST_SUITE_P(
    Executable, ResourceLookup,
    ::testing::Values(LookupCase{L"xml", 10002, "<?xml"}, LookupCase{L"XML", 10001, "<?xml"},
                      LookupCase{L"png", 1617, "\x89PNG"},
                      LookupCase{L"png", 67153, "\x89PNG"},  // 67153 & 0xFFFF == 1617
                      LookupCase{L"png", 10002, nullptr}, LookupCase{L"xml", 1617, nullptr},
                      LookupCase{L"xml", 10000, nullptr}));

TEST(ResourceLoader, LargeIdFindsTheSameBytesAsItsLow16Bits) {
    std::string low, high;
    ASSERT_TRUE(VxResourceLoader::Instance().LoadResourceData(L"png", 1617, low));
    ASSERT_TRUE(VxResourceLoader::Instance().LoadResourceData(L"png", 67153, high));
    EXPECT_EQ(low, high);
}

TEST(ResourceLoader, AllResourcesListsTheOneCopy) {
    // Starting with a stale entry checks that the list is replaced, not appended to: it holds
    // exactly one copy, equal to the single lookup, and is empty after a failure.
    std::vector<std::string> list{"stale"};
    ASSERT_TRUE(VxResourceLoader::Instance().LoadAllResources(L"xml", 10002, list));
    ASSERT_EQ(1u, list.size());
    std::string single;
    VxResourceLoader::Instance().LoadResourceData(L"xml", 10002, single);
    EXPECT_EQ(single, list[0]);

    EXPECT_FALSE(VxResourceLoader::Instance().LoadAllResources(L"xml", 4242, list));
    EXPECT_TRUE(list.empty());
}

TEST(ResourceLoader, FirstResourceIdOfAType) {
    // 0 stands for "none", both for an unknown type and for a module with no png resources.
    EXPECT_EQ(1617u, VxResourceLoader::Instance().FirstResourceId(L"png"));
    EXPECT_EQ(0u, VxResourceLoader::Instance().FirstResourceId(L"nosuchtype"));
    // The loader bound to kernel32 searches only that module.
    VxResourceLoader other(::GetModuleHandleW(L"kernel32.dll"));
    EXPECT_EQ(0u, other.FirstResourceId(L"png"));
}

TEST(ResourceLoader, OtherModuleIsSearchedWhenGiven) {
    // kernel32 has no skin resources: the loader must not fall back to the executable.
    VxResourceLoader other(::GetModuleHandleW(L"kernel32.dll"));
    std::string data;
    EXPECT_FALSE(other.LoadResourceData(L"xml", 10002, data));
}

}  // namespace
