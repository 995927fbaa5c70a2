#pragma once
// Control and inspection of the local report service from the tests.

#include <map>
#include <string>
#include <vector>

namespace reportsvc {

using Record = std::map<std::string, std::string>;  // "install.action" -> "1", ...

std::string BaseUrl();     // scheme, host and port of the report upload address
std::wstring ReportUrl();  // the upload address itself

// mode: ok, bad_crc, bad_length, bad_version, short, result2, garbage, http500,
// hold, slow, close. count 0: until changed.
bool SetMode(const std::string& mode, double delaySec = 0, int count = 0);
bool Release();
bool ClearRecords();
std::vector<Record> Records();
int StateValue(const std::string& name);  // held, received, answered, rejected; -1 on failure
// Polls the service state until `name` reaches at least `value`; false after about 20 s.
bool WaitForState(const std::string& name, int value);

// An address on 127.0.0.1 where nothing listens (a bound, non-listening socket),
// valid while the returned object lives.
class DeadEndpoint {
public:
    DeadEndpoint();
    ~DeadEndpoint();
    DeadEndpoint(const DeadEndpoint&) = delete;
    DeadEndpoint& operator=(const DeadEndpoint&) = delete;
    std::wstring Url() const;

private:
    unsigned long long m_socket;
    int m_nPort = 0;
};

}  // namespace reportsvc
