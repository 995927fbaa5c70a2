// The check leaves against the registry, files and kernel objects of the
// Wine prefix, the factory table, and the pure rules behind the leaves that
// need the uninstall record, the city or the clock.

#include <gtest/gtest.h>

#include <tinyxml.h>

#include <cstdlib>
#include <typeinfo>
#include <vector>

#include "RulesTestSupport.h"
#include "common/TestEnv.h"
#include "base/DeploySettings.h"
#include "base/OsVersion.h"
#include "base/UniqueAny.h"
#include "rules/CheckLeafFactory.h"
#include "rules/KBarUserLeaf.h"
#include "rules/KCityBlackListLeaf.h"
#include "rules/KConnectVpnLeaf.h"
#include "rules/KDriverLeaf.h"
#include "rules/KFullPathFileLeaf.h"
#include "rules/KKernalObjectLeaf.h"
#include "rules/KOSVersionLeaf.h"
#include "rules/KRegFileLeaf.h"
#include "rules/KRegLeaf.h"
#include "rules/KServiceLeaf.h"
#include "rules/KUninstCountAndTimeLeaf.h"
#include "rules/KUninstCountsLeaf.h"
#include "rules/KVarExFileLeaf.h"
#include "rules/KWorkInVMvareLeaf.h"
#include "rules/RegistryView.h"

namespace {

// A string that parses to no element gives nullptr without calling the factory.
std::unique_ptr<ICheckLeaf> Build(const std::string& xml) {
    TiXmlDocument doc;
    doc.Parse(xml.c_str(), nullptr, TIXML_ENCODING_UTF8);
    const TiXmlElement* leaf = doc.FirstChildElement();
    return leaf ? CreateCheckLeaf(*leaf) : nullptr;
}

// ---- factory ----

struct ModeCase {
    // The mode's XML with every attribute it needs and id 7.
    const char* xml;
    // The class the factory must build for that XML.
    const std::type_info* type;
};

class LeafFactoryTable : public ::testing::TestWithParam<ModeCase> {};

// Each case checks three things: the leaf's class, the id read from the attribute, and that
// removing any single attribute makes CreateCheckLeaf return nullptr.
TEST_P(LeafFactoryTable, BuildsTheModeAndNeedsEveryAttribute) {
    const std::string xml = GetParam().xml;
    std::unique_ptr<ICheckLeaf> leaf = Build(xml);
    ASSERT_NE(leaf, nullptr) << xml;
    // typeid on the dereferenced polymorphic pointer gives the leaf's dynamic class.
    EXPECT_EQ(typeid(*leaf), *GetParam().type);
    EXPECT_EQ(leaf->Id(), 7);
    // Dropping any one attribute (mode and id included) gives no leaf.
    TiXmlDocument doc;
    doc.Parse(xml.c_str(), nullptr, TIXML_ENCODING_UTF8);
    std::vector<std::string> names;
    for (const TiXmlAttribute* a = doc.FirstChildElement()->FirstAttribute(); a; a = a->Next())
        names.push_back(a->Name());
    for (const std::string& name : names) {
        // Each removal works on a fresh parse, so only one attribute is missing at a time.
        TiXmlDocument copy;
        copy.Parse(xml.c_str(), nullptr, TIXML_ENCODING_UTF8);
        copy.FirstChildElement()->RemoveAttribute(name.c_str());
        EXPECT_EQ(CreateCheckLeaf(*copy.FirstChildElement()), nullptr) << "without " << name;
    }
}

// varexfile and fullpathfile build with name="", so an attribute that is present but empty still
// counts as given.
INSTANTIATE_TEST_SUITE_P(
    AllModes, LeafFactoryTable,
    ::testing::Values(
        ModeCase{
            R"(<leaf mode="REG" id="7" mainkey="hkcu" subkey="s" keyname="k" wow64="0" keytype="1"/>)",
            &typeid(KRegLeaf)},
        ModeCase{R"(<leaf mode="service" id="7" name="svc"/>)", &typeid(KServiceLeaf)},
        ModeCase{R"(<leaf mode="KernelObject" id="7" name="n" type="mutex"/>)",
                 &typeid(KKernalObjectLeaf)},
        ModeCase{R"(<leaf mode="driver" id="7" name="d"/>)", &typeid(KDriverLeaf)},
        ModeCase{
            R"(<leaf mode="regfile" id="7" mainkey="hklm" subkey="s" keyname="k" name="f" wow64="1"/>)",
            &typeid(KRegFileLeaf)},
        ModeCase{R"(<leaf mode="varexfile" id="7" path="%TEMP%" name=""/>)",
                 &typeid(KVarExFileLeaf)},
        ModeCase{R"(<leaf mode="fullpathfile" id="7" path="C:\" name=""/>)",
                 &typeid(KFullPathFileLeaf)},
        ModeCase{R"(<leaf mode="osversion" id="7" versionvalue="10"/>)", &typeid(KOSVersionLeaf)},
        ModeCase{
            R"(<leaf mode="uninstcounts" id="7" switch="1" Interval="1" count="1" param="1"/>)",
            &typeid(KUninstCountsLeaf)},
        ModeCase{R"(<leaf mode="cityblacklist" id="7" percent="1" cityid="c"/>)",
                 &typeid(KCityBlackListLeaf)},
        ModeCase{R"(<leaf mode="Vpn" id="7" switch="1"/>)", &typeid(KConnectVpnLeaf)},
        ModeCase{R"(<leaf mode="vmvare" id="7" switch="1"/>)", &typeid(KWorkInVMvareLeaf)},
        ModeCase{R"(<leaf mode="uninstcountandtime" id="7" Interval="1" count="1"/>)",
                 &typeid(KUninstCountAndTimeLeaf)},
        ModeCase{R"(<leaf mode="BarUser" id="7"/>)", &typeid(KBarUserLeaf)}));

TEST(LeafFactory, UnknownModesBuildNothing) {
    // "file" is not a mode, an empty mode builds nothing, and "reg " with a trailing space does
    // not match "REG".
    EXPECT_EQ(Build(R"(<leaf mode="file" id="1" name="x"/>)"), nullptr);
    EXPECT_EQ(Build(R"(<leaf mode="" id="1"/>)"), nullptr);
    EXPECT_EQ(
        Build(
            R"(<leaf mode="reg " id="1" mainkey="a" subkey="b" keyname="c" wow64="0" keytype="1"/>)"),
        nullptr);
    // Attribute names are matched exactly.
    EXPECT_EQ(
        Build(R"(<leaf mode="uninstcounts" id="1" switch="1" interval="1" count="1" param="1"/>)"),
        nullptr);
}

// The results are dereferenced without a null check, so these lines also show that lower-case
// "baruser" and "vpn" build, meaning mode names match without regard to case. vmvare reports 0
// with either switch.
TEST(LeafFactory, RetiredLeavesAreAlwaysFalse) {
    EXPECT_EQ(Build(R"(<leaf mode="vmvare" id="1" switch="1"/>)")->Check(), 0);
    EXPECT_EQ(Build(R"(<leaf mode="vmvare" id="1" switch="0"/>)")->Check(), 0);
    EXPECT_EQ(Build(R"(<leaf mode="baruser" id="1"/>)")->Check(), 0);
    EXPECT_EQ(Build(R"(<leaf mode="vpn" id="1" switch="0"/>)")->Check(), 0) << "switched off";
}

// ---- registry views ----

TEST(RegistryViews, ChoosesTheViewsByProcessAndFlag) {
    // seen records, in call order, the access mask each query attempt received.
    std::vector<REGSAM> seen;
    // answer(result) makes a query callback that logs its mask and always returns result.
    auto answer = [&](bool result) {
        return [&seen, result](REGSAM access) {
            seen.push_back(access);
            return result;
        };
    };
    // With the first flag false, only the plain KEY_READ view is tried, whatever the second
    // argument.
    EXPECT_FALSE(QueryRegistryViews(false, 0, answer(false)));
    EXPECT_EQ(seen, (std::vector<REGSAM>{KEY_READ}));
    seen.clear();
    EXPECT_FALSE(QueryRegistryViews(true, 0, answer(false)));
    // With the flag true and 0, the 64-bit view is tried first and the 32-bit view only after it
    // fails.
    EXPECT_EQ(seen, (std::vector<REGSAM>{KEY_READ | KEY_WOW64_64KEY, KEY_READ | KEY_WOW64_32KEY}));
    seen.clear();
    EXPECT_TRUE(QueryRegistryViews(true, 0, answer(true)));
    EXPECT_EQ(seen, (std::vector<REGSAM>{KEY_READ | KEY_WOW64_64KEY})) << "64-bit view answered";
    seen.clear();
    // With the flag true and 1, only the 32-bit view is tried.
    EXPECT_TRUE(QueryRegistryViews(true, 1, answer(true)));
    EXPECT_EQ(seen, (std::vector<REGSAM>{KEY_READ | KEY_WOW64_32KEY}));
    seen.clear();
    QueryRegistryViews(false, 1, answer(false));
    EXPECT_EQ(seen, (std::vector<REGSAM>{KEY_READ}));
    // The second answer decides when the 64-bit view says no.
    int calls = 0;
    // The callback fails on call 1 and succeeds on call 2, so the result comes from the 32-bit
    // view.
    EXPECT_TRUE(QueryRegistryViews(true, 0, [&](REGSAM) { return ++calls == 2; }));
}

// The four root names match without regard to case; anything else, including an empty name, gives
// nullptr.
TEST(RegistryViews, RootNames) {
    EXPECT_EQ(RegistryRootFromName(L"hkcr"), HKEY_CLASSES_ROOT);
    EXPECT_EQ(RegistryRootFromName(L"HKCU"), HKEY_CURRENT_USER);
    EXPECT_EQ(RegistryRootFromName(L"HkLm"), HKEY_LOCAL_MACHINE);
    EXPECT_EQ(RegistryRootFromName(L"hkus"), HKEY_USERS);
    EXPECT_EQ(RegistryRootFromName(L"hkcc"), nullptr);
    EXPECT_EQ(RegistryRootFromName(L""), nullptr);
}

// ---- "reg" ----

class RegLeafTest : public ::testing::Test {
protected:
    // Builds a leaf with id 1 and wow64 0 that reads the scratch key under HKCU unless another
    // root or subkey is given.
    int32_t Reg(const std::wstring& name, int32_t keyType, const std::wstring& root = L"hkcu",
                const std::wstring& subKey = L"") {
        KRegLeaf leaf(1, root, subKey.empty() ? m_key.Path() : subKey, name, 0, keyType);
        return leaf.Check();
    }
    rulestest::ScratchRegKey m_key{L"reg-leaf"};
};

// The leaf gives 1 only when the stored type equals keytype and the data counts as set. A
// non-empty string or a non-zero DWORD counts as set. For other types such as REG_BINARY, existing
// with the matching type is enough, even when the data is two zero bytes.
TEST_F(RegLeafTest, TypesAndContents) {
    ASSERT_TRUE(m_key.SetString(L"text", L"abc"));
    ASSERT_TRUE(m_key.SetString(L"empty", L""));
    ASSERT_TRUE(m_key.SetString(L"expand", L"%TEMP%", REG_EXPAND_SZ));
    ASSERT_TRUE(m_key.SetDword(L"zero", 0));
    ASSERT_TRUE(m_key.SetDword(L"five", 5));
    ASSERT_TRUE(m_key.SetBinary(L"bin", std::string("\0\0", 2)));
    EXPECT_EQ(Reg(L"text", REG_SZ), 1);
    EXPECT_EQ(Reg(L"empty", REG_SZ), 0);
    EXPECT_EQ(Reg(L"expand", REG_EXPAND_SZ), 1);
    EXPECT_EQ(Reg(L"expand", REG_SZ), 0) << "type mismatch";
    EXPECT_EQ(Reg(L"zero", REG_DWORD), 0);
    EXPECT_EQ(Reg(L"five", REG_DWORD), 1);
    EXPECT_EQ(Reg(L"five", REG_SZ), 0) << "type mismatch";
    EXPECT_EQ(Reg(L"bin", REG_BINARY), 1) << "any other matching type";
    EXPECT_EQ(Reg(L"missing", REG_SZ), 0);
    EXPECT_EQ(Reg(L"text", REG_SZ, L"HKCU"), 1);
    EXPECT_EQ(Reg(L"text", REG_SZ, L"hkxx"), 0);
    EXPECT_EQ(Reg(L"text", REG_SZ, L"hkcu", m_key.Path() + L"\\none"), 0);
    EXPECT_EQ(Reg(L"", REG_SZ), 0) << "empty value name";
}

// The data limit is 260 bytes including the terminator. 129 characters plus the terminator take
// 130 × 2 = 260 bytes and pass, while 130 characters take 262 bytes and read as 0.
TEST_F(RegLeafTest, DataMustFitTheBuffer) {
    ASSERT_TRUE(m_key.SetString(L"s129", std::wstring(129, L'x')));  // 260 bytes
    ASSERT_TRUE(m_key.SetString(L"s130", std::wstring(130, L'x')));  // 262 bytes
    ASSERT_TRUE(m_key.SetString(L"s200", std::wstring(200, L'x')));  // 402 bytes
    EXPECT_EQ(Reg(L"s129", REG_SZ), 1);
    EXPECT_EQ(Reg(L"s130", REG_SZ), 0);
    EXPECT_EQ(Reg(L"s200", REG_SZ), 0);
}

TEST_F(RegLeafTest, LocalMachineKeyInThisProcessView) {
    rulestest::ScratchRegKey machine(L"reg-leaf-machine", HKEY_LOCAL_MACHINE);
    if (!machine.SetDword(L"v", 1))
        GTEST_SKIP() << "HKLM not writable here";
    // wow64 is 1 here, yet in a native process the leaf still finds the value written in the
    // process's own view.
    KRegLeaf leaf(1, L"hklm", machine.Path(), L"v", 1, REG_DWORD);
    EXPECT_EQ(leaf.Check(), 1);
    EXPECT_FALSE(IsWow64Process32()) << "the test build is a native process";
}

// ---- "regfile" ----

TEST(RegFileLeaf, JoinsFolderAndName) {
    // One leading and one trailing quote are stripped, and a backslash is added only when the
    // folder does not already end in one. Here "C:\a b\" keeps its own backslash.
    EXPECT_EQ(KRegFileLeaf::JoinFolderAndName(L"\"C:\\a b\\\"", L"f.exe"), L"C:\\a b\\f.exe");
    EXPECT_EQ(KRegFileLeaf::JoinFolderAndName(L"C:\\a", L"f.exe"), L"C:\\a\\f.exe");
    EXPECT_EQ(KRegFileLeaf::JoinFolderAndName(L"\"C:\\a", L"f"), L"C:\\a\\f");
    // Only the outermost quote on each side goes, so the inner pair stays in the path.
    EXPECT_EQ(KRegFileLeaf::JoinFolderAndName(L"\"\"C:\\a\"\"", L"f"), L"\"C:\\a\"\\f")
        << "one quote each side only";
    // An empty folder still gets the separator, giving "\f".
    EXPECT_EQ(KRegFileLeaf::JoinFolderAndName(L"", L"f"), L"\\f");
}

// The leaf reads a string value as a folder, joins it with the name and checks that the file
// exists. A DWORD value, a missing value or an empty name gives 0.
TEST(RegFileLeaf, FindsTheFileInTheFolderOfTheValue) {
    const std::wstring dir = testenv::MakeScratchDir(L"regfile");
    ASSERT_TRUE(testenv::WriteFileBytes(dir + L"\\target.txt", "x"));
    rulestest::ScratchRegKey key(L"regfile-leaf");
    ASSERT_TRUE(key.SetString(L"quoted", L"\"" + dir + L"\\\""));
    ASSERT_TRUE(key.SetString(L"plain", dir));
    ASSERT_TRUE(key.SetDword(L"number", 7));
    auto leaf = [&](const wchar_t* value, const wchar_t* name) {
        return KRegFileLeaf(1, L"hkcu", key.Path(), value, name, 0).Check();
    };
    EXPECT_EQ(leaf(L"quoted", L"target.txt"), 1);
    EXPECT_EQ(leaf(L"plain", L"target.txt"), 1);
    EXPECT_EQ(leaf(L"plain", L"other.txt"), 0);
    EXPECT_EQ(leaf(L"missing", L"target.txt"), 0);
    EXPECT_EQ(leaf(L"number", L"target.txt"), 0);
    EXPECT_EQ(leaf(L"plain", L""), 0) << "empty name";
    testenv::RemoveTree(dir);
}

// ---- "service" ----

TEST(ServiceLeaf, LooksForTheServiceKey) {
    // The process id keeps the service name apart from other runs. The leaf looks for this key
    // under services, so deleting it turns the result to 0.
    const std::wstring name = L"TorvaTestService" + std::to_wstring(::GetCurrentProcessId());
    const std::wstring path = L"SYSTEM\\CurrentControlSet\\services\\" + name;
    HKEY key = nullptr;
    if (::RegCreateKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                          &key, nullptr) != ERROR_SUCCESS)
        GTEST_SKIP() << "HKLM not writable here";
    ::RegCloseKey(key);
    EXPECT_EQ(KServiceLeaf(1, name).Check(), 1);
    ::RegDeleteTreeW(HKEY_LOCAL_MACHINE, path.c_str());
    EXPECT_EQ(KServiceLeaf(1, name).Check(), 0);
}

// ---- "kernelobject" ----

DWORD SessionId() {
    // id stays 0 when the session query fails.
    DWORD id = 0;
    ::ProcessIdToSessionId(::GetCurrentProcessId(), &id);
    return id;
}

std::wstring Unique(const wchar_t* stem) {
    return stem + std::to_wstring(::GetCurrentProcessId());
}

TEST(KernelObjectLeaf, SubstitutesTheSession) {
    EXPECT_EQ(KKernalObjectLeaf::SubstituteSession(L"Local\\m_$SessionID", 2), L"Local\\m_2");
    EXPECT_EQ(KKernalObjectLeaf::SubstituteSession(L"$SessionID-$SessionID", 13), L"13-13");
    EXPECT_EQ(KKernalObjectLeaf::SubstituteSession(L"$sessionid", 2), L"$sessionid");
    EXPECT_EQ(KKernalObjectLeaf::PipePath(L"abc"), L"\\\\.\\pipe\\abc");
    EXPECT_EQ(KKernalObjectLeaf::PipePath(L"\\\\.\\pipe\\abc"), L"\\\\.\\pipe\\abc");
    EXPECT_EQ(KKernalObjectLeaf::PipePath(L"\\\\.\\PIPE\\abc"), L"\\\\.\\pipe\\\\\\.\\PIPE\\abc");
}

TEST(KernelObjectLeaf, MutexWithSessionInItsName) {
    const std::wstring stem = Unique(L"TorvaTestMutex");
    const std::wstring real = stem + L"_" + std::to_wstring(SessionId());
    // The type is given in upper case and comes back lower-cased from Type().
    KKernalObjectLeaf leaf(1, L"MUTEX", stem + L"_$SessionID");
    EXPECT_EQ(leaf.Check(), 0) << "not created yet";
    EXPECT_EQ(leaf.Name(), real) << "the name is rewritten in place";
    EXPECT_EQ(leaf.Type(), L"mutex");
    // Once the mutex exists under the rewritten name, the same leaf object finds it.
    torva::unique_mutex mutex(::CreateMutexW(nullptr, FALSE, real.c_str()));
    ASSERT_TRUE(mutex);
    EXPECT_EQ(leaf.Check(), 1);
    EXPECT_EQ(leaf.Check(), 1) << "runs again on every call";
}

TEST(KernelObjectLeaf, EventAndSemaphore) {
    const std::wstring eventName = Unique(L"TorvaTestEvent");
    const std::wstring semName = Unique(L"TorvaTestSemaphore");
    EXPECT_EQ(KKernalObjectLeaf(1, L"event", eventName).Check(), 0);
    EXPECT_EQ(KKernalObjectLeaf(1, L"semaphore", semName).Check(), 0);
    torva::unique_event event(::CreateEventW(nullptr, TRUE, FALSE, eventName.c_str()));
    torva::unique_handle sem(::CreateSemaphoreW(nullptr, 0, 1, semName.c_str()));
    ASSERT_TRUE(event);
    ASSERT_TRUE(sem);
    // The type matches without regard to case.
    EXPECT_EQ(KKernalObjectLeaf(1, L"Event", eventName).Check(), 1);
    EXPECT_EQ(KKernalObjectLeaf(1, L"semaphore", semName).Check(), 1);
    // A mutex leaf on a name held by an event reports 1, but an event leaf on a name held by a
    // semaphore reports 0.
    EXPECT_EQ(KKernalObjectLeaf(1, L"mutex", eventName).Check(), 1)
        << "a name taken by another kind of object is not a missing mutex";
    EXPECT_EQ(KKernalObjectLeaf(1, L"event", semName).Check(), 0);
    EXPECT_EQ(KKernalObjectLeaf(1, L"file", eventName).Check(), 0) << "unknown type";
}

TEST(KernelObjectLeaf, NamedPipeByShortNameAndFullPath) {
    const std::wstring name = Unique(L"torva-test-pipe-");
    const std::wstring path = L"\\\\.\\pipe\\" + name;
    EXPECT_EQ(KKernalObjectLeaf(1, L"namedpipe", name).Check(), 0);
    // Each open by the leaf takes one instance of the pipe.
    torva::unique_hfile first(::CreateNamedPipeW(path.c_str(), PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE,
                                                 2, 512, 512, 0, nullptr));
    // Both instances are created with a limit of 2, one for each Check below.
    torva::unique_hfile second(::CreateNamedPipeW(path.c_str(), PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE,
                                                  2, 512, 512, 0, nullptr));
    ASSERT_TRUE(first);
    ASSERT_TRUE(second);
    EXPECT_EQ(KKernalObjectLeaf(1, L"namedpipe", name).Check(), 1);
    // The full path is used as it stands; the short name gets the prefix.
    EXPECT_EQ(KKernalObjectLeaf(1, L"NamedPipe", path).Check(), 1);
}

// ---- "driver" ----

TEST(DriverLeaf, MissingDeviceIsFalse) {
    EXPECT_EQ(KDriverLeaf(1, Unique(L"TorvaNoSuchDevice")).Check(), 0);
}

TEST(DriverLeaf, DosDeviceIsFound) {
    // The skips come before anything is defined, so there is nothing to undo when they fire.
    if (std::getenv("TORVA_WINE_EMULATED"))
        GTEST_SKIP() << "the emulated 32-bit Wine ends the process at a DOS device definition";
    const std::wstring dir = testenv::MakeScratchDir(L"driver");
    const std::wstring file = dir + L"\\device.bin";
    ASSERT_TRUE(testenv::WriteFileBytes(file, "x"));
    const std::wstring device = Unique(L"TorvaTestDevice");
    if (!::DefineDosDeviceW(0, device.c_str(), file.c_str()))
        GTEST_SKIP() << "no DOS devices";
    // Both device names and the folder are removed however the test leaves, including by the later
    // skip or a failed ASSERT.
    auto removeDevices = torva::scope_exit([&] {
        ::DefineDosDeviceW(DDD_REMOVE_DEFINITION, device.c_str(), nullptr);
        ::DefineDosDeviceW(DDD_REMOVE_DEFINITION, (device + L"Dir").c_str(), nullptr);
        testenv::RemoveTree(dir);
    });
    {
        // The test only goes on where a DOS device opens under \\.\Global\.
        torva::unique_hfile probe(::CreateFileW((L"\\\\.\\Global\\" + device).c_str(), GENERIC_READ,
                                                FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0,
                                                nullptr));
        if (!probe)
            GTEST_SKIP() << "this system does not resolve DOS devices under \\\\.\\Global\\";
    }
    EXPECT_EQ(KDriverLeaf(1, device).Check(), 1);
    // A device that refuses the read access (a folder opened as a file) counts too.
    const std::wstring folderDevice = device + L"Dir";
    // Opening a folder for reading as a file fails, yet the leaf still reports 1 for this device.
    ASSERT_TRUE(::DefineDosDeviceW(0, folderDevice.c_str(), dir.c_str()));
    EXPECT_EQ(KDriverLeaf(1, folderDevice).Check(), 1);
}

// ---- files ----

TEST(FileLeaves, FullPathAndExpandedPath) {
    const std::wstring dir = testenv::MakeScratchDir(L"fileleaf");
    ASSERT_TRUE(testenv::WriteFileBytes(dir + L"\\a.txt", "x"));
    EXPECT_EQ(KFullPathFileLeaf(1, dir, L"").Check(), 1);
    EXPECT_EQ(KFullPathFileLeaf(1, dir, L"a.txt").Check(), 1);
    EXPECT_EQ(KFullPathFileLeaf(1, dir + L"\\", L"a.txt").Check(), 1);
    EXPECT_EQ(KFullPathFileLeaf(1, dir + L"/", L"a.txt").Check(), 1);
    EXPECT_EQ(KFullPathFileLeaf(1, dir, L"b.txt").Check(), 0);
    EXPECT_EQ(KFullPathFileLeaf(1, dir + L"\\missing", L"").Check(), 0);
    // KFullPathFileLeaf takes the path literally, so %TEMP% is not a folder to it.
    EXPECT_EQ(KFullPathFileLeaf(1, L"%TEMP%", L"").Check(), 0) << "no expansion here";
    EXPECT_EQ(KFullPathFileLeaf(1, L"", L"").Check(), 0);

    ASSERT_TRUE(::SetEnvironmentVariableW(L"TORVA_LEAF_DIR", dir.c_str()));
    // KVarExFileLeaf expands variables first. An undefined variable stays unexpanded and names no
    // folder, giving 0.
    EXPECT_EQ(KVarExFileLeaf(1, L"%TEMP%", L"").Check(), 1);
    EXPECT_EQ(KVarExFileLeaf(1, L"%TORVA_LEAF_DIR%", L"a.txt").Check(), 1);
    EXPECT_EQ(KVarExFileLeaf(1, L"%TORVA_LEAF_DIR%\\", L"a.txt").Check(), 1);
    EXPECT_EQ(KVarExFileLeaf(1, L"%TORVA_LEAF_DIR%", L"b.txt").Check(), 0);
    EXPECT_EQ(KVarExFileLeaf(1, L"%TORVA_NO_SUCH_VARIABLE%", L"").Check(), 0);
    // 259 characters with the terminator is the most the expansion may give.
    const std::wstring longDir = dir + L"\\" + std::wstring(300, L'd');
    ASSERT_TRUE(::SetEnvironmentVariableW(L"TORVA_LEAF_LONG", longDir.c_str()));
    EXPECT_EQ(KVarExFileLeaf(1, L"%TORVA_LEAF_LONG%", L"").Check(), 0);
    testenv::RemoveTree(dir);
}

// ---- osversion ----

TEST(OsVersionLeaf, ComparesWithTheReportCode) {
    // The leaf reports 1 only for a version value equal to the current report code.
    const int code = GetOsReportCode();
    EXPECT_EQ(KOSVersionLeaf(1, code).Check(), 1);
    EXPECT_EQ(KOSVersionLeaf(1, code + 1).Check(), 0);
}

// ---- uninstall leaves ----

constexpr int64_t kDay = 86400;
// A fixed clock in seconds, so day counts are exact. kNow / kDay is 19675 whole days.
constexpr int64_t kNow = 1700000000;

// n is the uninstall count and daysAgo the age of the last uninstall; the remaining fields are the
// leaf's attributes.
struct CountsCase {
    uint32_t n;
    int64_t daysAgo;
    int32_t onSwitch, interval, count, param;
    bool expected;
};

class UninstCountsTable : public ::testing::TestWithParam<CountsCase> {};

// Holds is true only with the switch on and count non-zero. It then compares the days since the
// last uninstall with the threshold (n mod count) × param + Interval. For n 4 and count 3 the
// threshold is 1 × 10 + 7 = 17, so 16 days fails and 17 passes.
TEST_P(UninstCountsTable, Holds) {
    const CountsCase& c = GetParam();
    EXPECT_EQ(KUninstCountsLeaf::Holds(c.n, kNow - c.daysAgo * kDay, kNow, c.onSwitch, c.interval,
                                       c.count, c.param),
              c.expected);
}

// The last case gives a threshold of 0 × 0 + (-3) = -3, so an uninstall dated 3 days ahead still
// holds.
INSTANTIATE_TEST_SUITE_P(
    Cases, UninstCountsTable,
    ::testing::Values(CountsCase{4, 16, 1, 7, 3, 10, false},  // threshold 1 x 10 + 7 = 17
                      CountsCase{4, 17, 1, 7, 3, 10, true},
                      CountsCase{4, 17, 0, 7, 3, 10, false},    // switched off
                      CountsCase{4, 9999, 1, 0, 0, 10, false},  // count 0
                      CountsCase{3, 7, 1, 7, 3, 10, true},      // 3 mod 3 = 0
                      CountsCase{5, 26, 1, 7, 3, 10, false},    // 2 x 10 + 7 = 27
                      CountsCase{5, 27, 1, 7, 3, 10, true},
                      CountsCase{1, 0, 1, 0, -1, 1, false},  // 1 mod 0xFFFFFFFF = 1: threshold 1
                      CountsCase{1, 1, 1, 0, -1, 1, true},
                      CountsCase{0, -3, 1, -3, 3, 0,
                                 true}));  // future uninstall, negative Interval

// n is the uninstall count, last the time of the last uninstall in seconds, and interval and count
// the leaf's attributes.
struct CountAndTimeCase {
    uint32_t n;
    int64_t last;
    int32_t interval, count;
    bool expected;
};

class UninstCountAndTimeTable : public ::testing::TestWithParam<CountAndTimeCase> {};

// Holds needs n to reach count and the last uninstall to be at most interval days old. For n 3,
// count 3 and interval 5, 5 days holds and 6 does not, while n 2 fails.
TEST_P(UninstCountAndTimeTable, Holds) {
    const CountAndTimeCase& c = GetParam();
    EXPECT_EQ(KUninstCountAndTimeLeaf::Holds(c.n, c.last, kNow, c.interval, c.count), c.expected);
}

// With no record the time is 0, so the age is 19675 days. Interval 5 fails and interval 19675
// holds.
INSTANTIATE_TEST_SUITE_P(
    Cases, UninstCountAndTimeTable,
    ::testing::Values(CountAndTimeCase{3, kNow - 5 * kDay, 5, 3, true},
                      CountAndTimeCase{3, kNow - 6 * kDay, 5, 3, false},
                      CountAndTimeCase{2, kNow - 1 * kDay, 5, 3, false},
                      CountAndTimeCase{0, 0, 5, 0, false},  // no record: days since 1970
                      CountAndTimeCase{0, 0, static_cast<int32_t>(kNow / kDay), 0, true},
                      CountAndTimeCase{5, kNow, 0, -1, false}));  // count as unsigned: 0xFFFFFFFF

class UninstallLeavesOnTheRecord : public ::testing::Test {
protected:
    // Points the uninstall-history key at the scratch key and fixes the clock, so the leaves read
    // this test's values at kNow.
    void SetUp() override {
        deploy::OverrideTextForTest(deploy::Text::UninstallHistoryKey, m_key.Path());
        rulestest::SetFakeNow(kNow);
    }
    void TearDown() override {
        // The system clock and key come back so that later tests do not see the fake record.
        rulestest::UseSystemClock();
        deploy::ClearOverridesForTest();
    }
    rulestest::ScratchRegKey m_key{L"uninstall-leaves"};
};

TEST_F(UninstallLeavesOnTheRecord, ReadTheUserRecord) {
    ASSERT_TRUE(m_key.SetDword(L"uninstall_count", 4));
    ASSERT_TRUE(m_key.SetDword(L"uninstall_time", static_cast<DWORD>(kNow - 16 * kDay)));
    // 16 days with n 4 misses the counts threshold of 17. The count-and-time leaf with interval 16
    // and count 4 holds, and with interval 15 it does not.
    EXPECT_EQ(KUninstCountsLeaf(1, 1, 7, 3, 10).Check(), 0);
    EXPECT_EQ(KUninstCountAndTimeLeaf(1, 16, 4).Check(), 1);
    EXPECT_EQ(KUninstCountAndTimeLeaf(1, 15, 4).Check(), 0);
    ASSERT_TRUE(m_key.SetDword(L"uninstall_time", static_cast<DWORD>(kNow - 17 * kDay)));
    // At 17 days the counts leaf reaches its threshold.
    EXPECT_EQ(KUninstCountsLeaf(1, 1, 7, 3, 10).Check(), 1);
}

// ---- cityblacklist ----

TEST(CityBlackList, DecidesOnTheReply) {
    // City ids are compared without regard to case. On a match the result is true only when a
    // share is left: 100 gives true, while 0 or a negative share gives false. Another city, no
    // listed city, or a reply with no string city id gives true.
    const std::wstring reply = L"{\"ret\":0,\"cityid\":\"C0571\"}";
    EXPECT_TRUE(KCityBlackListLeaf::Decide(reply, L"c0571", 100, kNow));
    EXPECT_FALSE(KCityBlackListLeaf::Decide(reply, L"C0571", 0, kNow));
    EXPECT_FALSE(KCityBlackListLeaf::Decide(reply, L"C0571", -5, kNow));
    EXPECT_TRUE(KCityBlackListLeaf::Decide(reply, L"C0572", 0, kNow)) << "another city";
    EXPECT_TRUE(KCityBlackListLeaf::Decide(reply, L"", 0, kNow)) << "no city listed";
    EXPECT_TRUE(KCityBlackListLeaf::Decide(L"", L"C0571", 0, kNow)) << "city unknown";
    EXPECT_TRUE(KCityBlackListLeaf::Decide(L"{\"cityid\":571}", L"571", 0, kNow)) << "not a string";
    EXPECT_TRUE(KCityBlackListLeaf::Decide(L"{\"cityid\":", L"C0571", 0, kNow)) << "broken reply";
    // A reply that is not an object with a string cityid yields an empty id.
    EXPECT_EQ(KCityBlackListLeaf::CityIdOfReply(reply), L"C0571");
    EXPECT_EQ(KCityBlackListLeaf::CityIdOfReply(L"[1]"), L"");
}

// With matching cities and share 40, Decide returns rand() % 101 < 40 after srand with the time
// argument. 2000 seeds should give about 792 passes, and the bounds 594 and 990 catch a different
// formula.
TEST(CityBlackList, PartialShareFollowsTheRuntimeGenerator) {
    const std::wstring reply = L"{\"cityid\":\"C1\"}";
    int passed = 0;
    for (int64_t seed = 1000; seed < 3000; ++seed) {
        std::srand(static_cast<unsigned>(seed));
        const bool expected = std::rand() % 101 < 40;
        const bool got = KCityBlackListLeaf::Decide(reply, L"C1", 40, seed);
        ASSERT_EQ(got, expected) << "seed " << seed;
        passed += got ? 1 : 0;
    }
    EXPECT_GT(passed, 2000 * 30 / 101);
    EXPECT_LT(passed, 2000 * 50 / 101);
}

}  // namespace
