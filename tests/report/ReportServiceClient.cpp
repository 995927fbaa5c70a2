/*
 * Test-side helpers that steer and read the local report service over HTTP. Each call first
 * derives the service root from the configured upload address. It then posts a mode or a release,
 * deletes or fetches the decoded records, or reads one state counter, and only HTTP 200 counts as
 * success. DeadEndpoint reserves a loopback port with a bound socket that is never set to listen,
 * so a report address aimed there finds no server while the object lives.
 */
#include "ReportServiceClient.h"

#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>

#include <cstdlib>
#include <sstream>

#include "common/TestEnv.h"
#include "base/DeploySettings.h"
#include "base/StringConv.h"

namespace reportsvc {

std::wstring ReportUrl() {
    return deploy::GetText(deploy::Text::ReportUrl);
}

std::string BaseUrl() {
    const std::string url = torva::WideToAnsi(ReportUrl());
    const size_t scheme = url.find("://");
    const size_t path = url.find('/', scheme == std::string::npos ? 0 : scheme + 3);
    return path == std::string::npos ? url : url.substr(0, path);
}

bool SetMode(const std::string& mode, double delaySec, int count) {
    std::ostringstream body;
    body << "{\"mode\": \"" << mode << "\", \"delay\": " << delaySec;
    // A count of zero or less leaves the field out of the body entirely.
    if (count > 0)
        body << ", \"count\": " << count;
    body << "}";
    return testenv::HttpRequest("POST", BaseUrl() + "/control", body.str()) == 200;
}

bool Release() {
    return testenv::HttpRequest("POST", BaseUrl() + "/release", "") == 200;
}

bool ClearRecords() {
    return testenv::HttpRequest("DELETE", BaseUrl() + "/records", "") == 200;
}

std::vector<Record> Records() {
    std::string text;
    std::vector<Record> out;
    // A non-200 answer gives an empty list, which looks the same as a service that holds no
    // records. Each non-empty line becomes one Record built from its tab-separated key=value
    // pairs.
    if (testenv::HttpRequest("GET", BaseUrl() + "/records?flat=1", "", &text) != 200)
        return out;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.empty())
            continue;
        Record record;
        std::istringstream pairs(line);
        std::string pair;
        while (std::getline(pairs, pair, '\t')) {
            // The pair is split at the first '=', so a value may itself contain '='. A pair
            // without '=' is skipped, and a repeated key keeps its last value.
            const size_t equals = pair.find('=');
            if (equals != std::string::npos)
                record[pair.substr(0, equals)] = pair.substr(equals + 1);
        }
        out.push_back(record);
    }
    return out;
}

int StateValue(const std::string& name) {
    std::string text;
    if (testenv::HttpRequest("GET", BaseUrl() + "/state", "", &text) != 200)
        return -1;
    // Searches for the quoted name followed by a colon. For "held" and the text {"held": 3}, the
    // match starts at the opening quote. Skipping name.size() + 3 = 7 characters lands just after
    // the colon, and atoi skips the space and reads 3.
    const size_t at = text.find("\"" + name + "\":");
    if (at == std::string::npos)
        return -1;
    return std::atoi(text.c_str() + at + name.size() + 3);
}

bool WaitForState(const std::string& name, int value) {
    for (int i = 0; i < 2000; ++i) {
        if (StateValue(name) >= value)
            return true;
        ::Sleep(10);
    }
    return false;
}

DeadEndpoint::DeadEndpoint() : m_socket(INVALID_SOCKET) {
    WSADATA data;
    ::WSAStartup(MAKEWORD(2, 2), &data);
    SOCKET s = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port, which getsockname then reads back. If any step
    // fails, m_nPort stays 0.
    address.sin_port = 0;
    int size = sizeof(address);
    if (s != INVALID_SOCKET &&
        ::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
        ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &size) == 0)
        m_nPort = ntohs(address.sin_port);
    m_socket = s;
}

// WSACleanup balances the WSAStartup made in the constructor.
DeadEndpoint::~DeadEndpoint() {
    if (m_socket != INVALID_SOCKET)
        ::closesocket(static_cast<SOCKET>(m_socket));
    ::WSACleanup();
}

std::wstring DeadEndpoint::Url() const {
    return L"http://127.0.0.1:" + std::to_wstring(m_nPort) + L"/report";
}

}  // namespace reportsvc
