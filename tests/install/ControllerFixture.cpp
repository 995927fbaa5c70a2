/*
 * Implements the controller test fixture's scratch state, service setup, report collection and
 * worker driver. SetUp gives each test a company id, a per-process packet cache registry key and a
 * per-process packet folder holding copies of the built packets. It also posts an empty control
 * object to the packet service and deletes old install logs. InstallConfig posts a configuration
 * for that company and try node, and PacketRequests reads the service's request count back.
 * OnReport fills m_steps under m_lock for Steps and StepValue, while RunWorker pumps a
 * KInstallRun's messages until its worker thread exits.
 */
#include "ControllerFixture.h"

#include <cstdlib>
#include <thread>

#include "common/TestEnv.h"
#include "TestPorts.h"
#include "install/InstallMessages.h"
#include "install/KMessageRunObserver.h"
#include "install/KMain.h"
#include "install/PacketCache.h"
#include "base/StringConv.h"
#include "base/UniqueAny.h"
#include "base/KMD5.h"
#include "base/Log.h"

namespace {

// The company id is appended to this path when InstallConfig posts the configuration.
constexpr char kConfigControl[] = TORVA_CONFIG_ORIGIN "/control/config/";
constexpr char kPacketBase[] = TORVA_PACKET_ORIGIN;
constexpr DWORD kWorkerIdleLimitMs = 180000;  // a hang guard, not a speed check

// Escapes the four characters that would break a double-quoted XML attribute, leaving apostrophes
// as they are; a<b&"c" becomes a&lt;b&amp;&quot;c&quot;.
std::string XmlEscape(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '"':
                out += "&quot;";
                break;
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// GetTempPathW ends the path with a backslash, so callers append file names directly.
std::wstring TempFolder() {
    wchar_t temp[MAX_PATH + 1] = {};
    ::GetTempPathW(MAX_PATH + 1, temp);
    return temp;
}

// A window with HWND_MESSAGE as parent is invisible and only receives posted or sent messages,
// which is all RunWorker's PeekMessageW loop reads.
HWND CreateSinkWindow() {
    static const wchar_t kClass[] = L"TorvaControllerTestSink";
    WNDCLASSW wc = {};
    wc.lpfnWndProc = ::DefWindowProcW;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = kClass;
    ::RegisterClassW(&wc);  // fails harmlessly when already registered
    return ::CreateWindowExW(0, kClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance,
                             nullptr);
}

}  // namespace

void ControllerFixture::SetUp() {
    PacketFixture::SetUp();
    static int s_counter = 0;
    // Process 1234 gives 1234 % 400 = 34, 34 * 20 = 680, so its first twenty tests get 9780 to
    // 9799 and the twenty-first wraps to 9780 again; ids stay within 9100 to 17099.
    m_nCompanyID = 9100 + static_cast<int>(::GetCurrentProcessId() % 400) * 20 + s_counter++ % 20;

    // The key is deleted before it is created, so no packet cached by an earlier run of this
    // process id is found.
    m_strCacheKey =
        L"Software\\TorvaTests\\PacketCache-" + std::to_wstring(::GetCurrentProcessId());
    ::RegDeleteTreeW(HKEY_CURRENT_USER, m_strCacheKey.c_str());
    torva::unique_hkey cache;
    ::RegCreateKeyExW(HKEY_CURRENT_USER, m_strCacheKey.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                      nullptr, cache.put(), nullptr);
    // TearDown resets the cache key with an empty string.
    torva::SetPacketCacheKeyForTest(m_strCacheKey);

    const char* services = std::getenv("TORVA_SERVICES_DIR");
    // A failing ASSERT returns from SetUp, so nothing below runs.
    ASSERT_NE(services, nullptr) << "TORVA_SERVICES_DIR is not set";
    m_strPacketDir = "ctl-" + std::to_string(::GetCurrentProcessId());
    // CreateDirectoryW makes one level only, so the root comes first; when a folder already exists
    // the call fails and that is ignored.
    const std::string root = std::string(services) + "/packets";
    ::CreateDirectoryW(testenv::ToWinePath(root).c_str(), nullptr);
    const std::wstring dir = testenv::ToWinePath(root + "/" + m_strPacketDir);
    ::CreateDirectoryW(dir.c_str(), nullptr);
    // The copies overwrite older ones, and PacketUrlPath names files in this folder.
    for (const char* file : {"packet_exe.exe", "packet_dll.dll"}) {
        const std::wstring target = dir + L"\\" + torva::AnsiToWide(file);
        ASSERT_TRUE(::CopyFileW(BuiltPacket(file).c_str(), target.c_str(), FALSE));
    }
    testenv::HttpRequest("POST", std::string(kPacketBase) + "/control", "{}");

    ::DeleteFileW((TempFolder() + L"install.log").c_str());
    // Where the log went when the temporary folder was not safe to write.
    if (!LogPath().empty())
        ::DeleteFileW(LogPath().c_str());
    // The observer is registered last and unregistered first in TearDown.
    KInstallTool::SetReportObserverForTest(this);
}

void ControllerFixture::TearDown() {
    KInstallTool::SetReportObserverForTest(nullptr);
    KMain::SetHostProbeForTest(nullptr);
    torva::SetPacketCacheKeyForTest(L"");
    ::RegDeleteTreeW(HKEY_CURRENT_USER, m_strCacheKey.c_str());
    testenv::HttpRequest("POST", std::string(kPacketBase) + "/control", "{}");
    PacketFixture::TearDown();
}

// For folder ctl-1234 and packet_dll.dll this gives "/packets/ctl-1234/packet_dll.dll", which
// PacketRequests also looks up in the stats.
std::string ControllerFixture::PacketUrlPath(const std::string& file) const {
    return "/packets/" + m_strPacketDir + "/" + file;
}

void ControllerFixture::InstallConfig(const std::vector<PacketSpec>& packets,
                                      const std::string& condition) {
    std::string dlfiles;
    // n counts from 1, so default paths of packets are kept apart by their p1, p2 folders.
    int n = 0;
    for (const PacketSpec& p : packets) {
        ++n;
        std::string md5 = p.strMd5;
        // The built file is the one SetUp copied into the served folder, so "auto" matches what is
        // downloaded.
        if (md5 == "auto")
            md5 = Md5FileUpperHex(BuiltPacket(p.strFile));
        std::string path = p.strPath;
        if (path.empty())
            path = "%TEMP%\\torva-ctl-" + std::to_string(::GetCurrentProcessId()) + "\\??????\\p" +
                   std::to_string(n) + "\\setup." + (p.strType == "dll" ? "dll" : "exe");
        // The quoted uninstall key always comes first; a configured param follows after a space.
        std::string param = "/uninstkey:\"" + torva::WideToAnsi(m_strUninstallKey) + "\"";
        if (!p.strParam.empty())
            param += " " + p.strParam;
        const std::string url = std::string(kPacketBase) + PacketUrlPath(p.strFile) +
                                (p.strQuery.empty() ? "" : "?" + p.strQuery);
        // Only url, path, param and condition go through XmlEscape; md5, type and funcname are
        // inserted as given.
        dlfiles += "<dlfile url=\"" + XmlEscape(url) + "\" md5=\"" + md5 + "\" moduletype=\"" +
                   p.strType + "\" path=\"" + XmlEscape(path) + "\" param=\"" + XmlEscape(param) +
                   "\" funcname=\"" + p.strFuncName +
                   "\" downloadtype=\"http\" waitexit=\"1\" sd=\"" + std::to_string(p.nSd) +
                   "\" ndp=\"" + std::to_string(p.nNdp) + "\" downloadtime=\"" +
                   std::to_string(p.nDownloadTime) + "\" condition=\"" + XmlEscape(p.strCondition) +
                   "\" show=\"0\"/>\n";
    }
    // The company and try node ids are the ones RunWorker passes in KInstallRunSettings, so the
    // run finds this node.
    const std::string xml =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root>\n<check>\n"
        "<item id=\"1\" name=\"present\" value=\"1\"><leaf mode=\"fullpathfile\" id=\"1\" "
        "path=\"C:\\windows\" name=\"\"/></item>\n"
        "<item id=\"2\" name=\"absent\" value=\"1\"><leaf mode=\"fullpathfile\" id=\"1\" "
        "path=\"C:\\TorvaNoSuchFolder\" name=\"\"/></item>\n"
        "</check>\n<install><company id=\"" +
        std::to_string(m_nCompanyID) + "\" version=\"7\">\n<tryno id=\"" + std::to_string(kTryno) +
        "\" version=\"3\" Interval=\"0\" condition=\"" + XmlEscape(condition) +
        "\" showprogress=\"1\" title=\"t\">\n" + dlfiles +
        "</tryno>\n</company></install>\n"
        "<condition><item id=\"1\" expression=\"1\"/><item id=\"2\" "
        "expression=\"2\"/></condition>\n"
        "</root>\n";
    // An ASSERT in this helper ends only the helper, not the calling test.
    ASSERT_EQ(testenv::HttpRequest("POST", kConfigControl + std::to_string(m_nCompanyID), xml),
              200);
}

int ControllerFixture::PacketRequests(const std::string& file) const {
    std::string stats;
    testenv::HttpRequest("GET", std::string(kPacketBase) + "/stats", "", &stats);
    const std::string key = "\"" + PacketUrlPath(file) + "\"";
    // The request count is the first "requests" field after the quoted path; 11 is the length of
    // "requests": with its quotes, and 0 means either was not found.
    const size_t at = stats.find(key);
    if (at == std::string::npos)
        return 0;
    const size_t requests = stats.find("\"requests\":", at);
    if (requests == std::string::npos)
        return 0;
    return torva::LeadingInt(std::string_view(stats).substr(requests + 11));
}

void ControllerFixture::OnReport(int action, int value, int, int) {
    // Reports can arrive from the run's threads, hence the lock; elapsed time and option are
    // dropped.
    std::lock_guard<std::mutex> hold(m_lock);
    m_steps.emplace_back(action, value);
}

std::vector<std::pair<int, int>> ControllerFixture::Steps() {
    std::lock_guard<std::mutex> hold(m_lock);
    // A copy is returned so callers read it without holding the lock.
    return m_steps;
}

int ControllerFixture::StepValue(int action) {
    std::lock_guard<std::mutex> hold(m_lock);
    int value = -1;
    // Every step is scanned, so the last report of the action wins.
    for (const auto& step : m_steps)
        if (step.first == action)
            value = step.second;
    return value;
}

std::string ControllerFixture::InstallLog() {
    const std::wstring path = LogPath();
    // Falls back to install.log in the temporary folder when LogPath is empty, matching what SetUp
    // deletes.
    return testenv::ReadFileBytes(path.empty() ? TempFolder() + L"install.log" : path);
}

std::string ControllerFixture::Ansi(const wchar_t* text) {
    return torva::WideToAnsi(text);
}

KInstallChoices ControllerFixture::Choices() const {
    KInstallChoices choices;
    choices.strFolder = m_strInstallDir;
    choices.options.nAssociate = 1;
    choices.options.nAssociateConverter = 0;
    choices.options.nAssociateEbook = 1;
    return choices;
}

std::vector<UINT> ControllerFixture::RunWorker(const RunSpec& spec, bool bStartAtOnce) {
    std::vector<UINT> received;
    torva::unique_hwnd sink(CreateSinkWindow());
    EXPECT_TRUE(sink);
    // The observer is declared before run, so it outlives it.
    KMessageRunObserver observer(sink.get(), spec.bTellFinished);
    KInstallRunSettings settings;
    settings.nCompanyID = m_nCompanyID;
    settings.nTrynoID = kTryno;
    settings.bFastInstall = spec.bFastInstall;
    settings.fnPrepare = spec.fnPrepare;
    KInstallRun run(settings, observer);
    EXPECT_TRUE(run.Start());
    // When Start fails the empty list is returned without waiting.
    if (!run.IsStarted())
        return received;
    if (bStartAtOnce)
        run.BeginInstall(Choices());
    std::thread quitter;
    if (spec.bQuitAtOnce)
        quitter = std::thread([&run] { run.Finish(); });

    // Progress messages are dropped, and the install begins on UM_DOWNLOAD_DONE unless it was
    // begun at once.
    auto drain = [&]() {
        MSG msg;
        while (::PeekMessageW(&msg, sink.get(), 0, 0, PM_REMOVE)) {
            if (msg.message == UM_DOWNLOAD_PROGRESS)
                continue;
            received.push_back(msg.message);
            if (msg.message == UM_DOWNLOAD_DONE && !bStartAtOnce)
                run.BeginInstall(Choices());
        }
    };
    for (;;) {
        HANDLE thread = run.WorkerHandle();
        const DWORD wait =
            ::MsgWaitForMultipleObjects(1, &thread, FALSE, kWorkerIdleLimitMs, QS_ALLPOSTMESSAGE);
        drain();
        if (wait == WAIT_OBJECT_0)
            break;
        // After 180 seconds with neither a message nor an exit, the run is cancelled and finished,
        // its last messages drained, and the loop ends.
        if (wait == WAIT_TIMEOUT) {
            ADD_FAILURE() << "the worker went quiet; asking it to quit";
            run.Cancel();
            run.Finish();
            drain();
            break;
        }
    }
    if (quitter.joinable())
        quitter.join();
    return received;
}
