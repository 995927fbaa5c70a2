/*
 * Builds a test distribution channel in two steps: ServePackets copies the two built packets into
 * the served folder, hashes them and assembles the configuration XML that names them, and Publish
 * posts that XML and a failure mode to the configuration service. An empty string from
 * ServePackets marks a failed copy, and Publish refuses it, so the two calls chain without their
 * own checks. ProductFolder and RemoveProduct find and delete what an install left behind.
 */
#include "TestChannel.h"

#include <shlobj.h>
#include <windows.h>

#include "base/DeploySettings.h"
#include "base/KMD5.h"
#include "common/TestEnv.h"
#include "TestPorts.h"

namespace testchannel {
namespace {

// Control prefix of the configuration service; Publish appends "config/<id>" and "mode/<id>" to
// it.
constexpr char kConfigControl[] = TORVA_CONFIG_ORIGIN "/control/";

}  // namespace

// CreateDirectoryW makes one level only, so the parent of servedDir is made first; both results
// are ignored because the folders may already exist, and the copy below is what is checked.
std::string ServePackets(int companyId, int tryno, const std::string& builtDir,
                         const std::string& servedDir, const std::string& urlBase,
                         const std::string& installFolder, const PacketOptions& options) {
    ::CreateDirectoryW(testenv::ToWinePath(servedDir.substr(0, servedDir.rfind('/'))).c_str(),
                       nullptr);
    ::CreateDirectoryW(testenv::ToWinePath(servedDir).c_str(), nullptr);
    // digests[i] belongs to files[i]: index 0 is the executable, index 1 the library, in the order
    // the XML uses them.
    std::string digests[2];
    const char* files[2] = {"packet_exe.exe", "packet_dll.dll"};
    for (int i = 0; i < 2; ++i) {
        const std::wstring built = testenv::ToWinePath(builtDir + "/" + files[i]);
        // A failed copy returns an empty configuration, which Publish rejects, so no channel
        // points at a missing packet.
        if (!::CopyFileW(built.c_str(), testenv::ToWinePath(servedDir + "/" + files[i]).c_str(),
                         FALSE))
            return std::string();
        // The digest is taken from the built file that was just copied, so it matches the served
        // copy.
        digests[i] = Md5FileUpperHex(built);
    }
    // XML attribute text: the query's ampersands escaped.
    std::string query;
    // For example "rate=20000&x=1" becomes "rate=20000&amp;x=1" before it goes into both url
    // attributes.
    for (char c : options.strQuery) query += c == '&' ? std::string("&amp;") : std::string(1, c);
    const std::string suffix = query.empty() ? std::string() : "?" + query;
    // Carries a leading space because it follows "/lang:en" in the executable's param.
    const std::string failing = options.bFailing ? " /noregister" : "";
    // The path is quoted with &quot; so that, after XML decoding, FindSwitchValue reads a path
    // with spaces up to the closing quote.
    const std::string wait =
        options.strWaitWhile.empty() ? "" : " /waitwhile:&quot;" + options.strWaitWhile + "&quot;";
    // A city the lookup never answers: the condition holds once it answered.
    const std::string check = options.bCityCheck
                                  ? "<check><item id=\"1\" name=\"city\" value=\"1\"><leaf "
                                    "mode=\"cityblacklist\" id=\"1\" percent=\"0\" cityid=\"X0\"/>"
                                    "</item></check>\n"
                                  : "<check/>\n";
    // Item id 1 matches the check item's id and the try node's condition="1", which is set only
    // when bCityCheck is on.
    const std::string conditions =
        options.bCityCheck ? "<condition><item id=\"1\" expression=\"1\"/></condition>\n"
                           : "<condition></condition>\n";
    // The library's param has no "/lang:en", so the leading space of failing is dropped: "
    // /noregister" becomes "/noregister" and an empty string stays empty.
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root>\n" + check +
           "<install><company id=\"" + std::to_string(companyId) +
           "\" version=\"7\">\n<tryno id=\"" + std::to_string(tryno) +
           "\" version=\"3\" Interval=\"0\" condition=\"" + (options.bCityCheck ? "1" : "") +
           "\" showprogress=\"1\" title=\"t\">\n"
           "<dlfile url=\"" +
           urlBase + "packet_exe.exe" + suffix + "\" md5=\"" + digests[0] +
           "\" moduletype=\"exe\" path=\"" + installFolder + "\\core.exe\" param=\"/lang:en" +
           failing + wait +
           "\" downloadtype=\"http\" sd=\"1\" ndp=\"0\" "
           "downloadtime=\"120\" condition=\"\" show=\"0\"/>\n"
           "<dlfile url=\"" +
           urlBase + "packet_dll.dll" + suffix + "\" md5=\"" + digests[1] +
           "\" moduletype=\"dll\" funcname=\"InstallPacket\" path=\"" + installFolder +
           "\\ext.dll\" param=\"" + failing.substr(failing.empty() ? 0 : 1) +
           "\" downloadtype=\"http\" sd=\"1\" ndp=\"0\" downloadtime=\"120\" "
           "condition=\"\"/>\n"
           "</tryno>\n</company></install>\n" +
           conditions + "</root>\n";
}

bool Publish(int companyId, const std::string& xml, const std::string& mode) {
    const std::string cid = std::to_string(companyId);
    // Short-circuits: empty XML sends no request, and the mode is posted only after the
    // configuration was answered with 200.
    return !xml.empty() &&
           testenv::HttpRequest("POST", std::string(kConfigControl) + "config/" + cid, xml) ==
               200 &&
           testenv::HttpRequest("POST", std::string(kConfigControl) + "mode/" + cid, mode) == 200;
}

std::wstring ProductFolder() {
    wchar_t folder[MAX_PATH] = {};
    ::SHGetFolderPathW(nullptr, CSIDL_PROGRAM_FILES, nullptr, 0, folder);
    return std::wstring(folder) + L"\\torvapdf\\";
}

void RemoveProduct() {
    ::RegDeleteTreeW(HKEY_LOCAL_MACHINE, deploy::GetText(deploy::Text::UninstallKey).c_str());
    const std::wstring folder = ProductFolder();
    // RemoveTree gets the folder without its trailing backslash.
    testenv::RemoveTree(folder.substr(0, folder.size() - 1));
}

}  // namespace testchannel
