// Timing of the configuration's decoding and parsing (a 64 KB document of
// about 512 RSA blocks) and of condition evaluation over check items whose
// leaves make no system calls. Run under wine: bench_rules.exe [rounds].

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "RulesTestSupport.h"
#include "base/DeploySettings.h"
#include "rules/ConfigDecoding.h"
#include "rules/KInstallConfigMgr.h"
#include "rules/RsaPublic.h"
#include "common/TestEnv.h"

namespace {

// Fastest and median time of a series, in milliseconds.
struct Stats {
    double min, median;
};

// Times each of rounds runs of work and sorts the times; the median is the element at size/2, e.g.
// index 10 of 20. rounds must be at least 1, since front() on an empty vector is undefined.
template <typename F>
Stats Measure(int rounds, F&& work) {
    std::vector<double> times;
    for (int i = 0; i < rounds; ++i) {
        const double start = testenv::PreciseMs();
        work();
        times.push_back(testenv::PreciseMs() - start);
    }
    std::sort(times.begin(), times.end());
    return {times.front(), times[times.size() / 2]};
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    // A non-numeric argument makes _wtoi return 0, which std::max raises to 1.
    const int rounds = argc > 1 ? std::max(1, _wtoi(argv[1])) : 20;
    const std::string body = rulestest::ReadGenerated("bench.body");
    if (body.empty()) {
        std::fprintf(stderr, "bench.body missing: build the bench_rules target\n");
        return 1;
    }
    const deploy::RsaPublicKey key = deploy::ConfigKey(0);
    RsaPublic rsa;
    rsa.Init(key.modulus, key.modulusSize, key.exponent);
    // Decoded once up front, so each timed decode can be checked against this length and the parse
    // timing can start from the text.
    const std::string text = DecodeConfigBody(body, rsa);
    // The block count assumes 128-byte blocks and 3 bytes per 4 Base64 characters.
    std::printf("body %zu bytes, %zu blocks, document %zu bytes\n", body.size(),
                body.size() / 4 * 3 / 128, text.size());

    const Stats decode = Measure(rounds, [&] {
        // A fresh key each round, so the decode timing includes key setup.
        RsaPublic k;
        k.Init(key.modulus, key.modulusSize, key.exponent);
        // A length mismatch or a failed load aborts, so no timing is printed for broken work.
        if (DecodeConfigBody(body, k).size() != text.size())
            std::abort();
    });
    const Stats parse = Measure(rounds, [&] {
        KInstallConfigMgr mgr;
        if (mgr.LoadFromText(text) != 0)
            std::abort();
    });
    const Stats whole = Measure(rounds, [&] {
        KInstallConfigMgr mgr;
        if (mgr.LoadFromBody(body, 0) != 0)
            std::abort();
    });

    KInstallConfigMgr mgr;
    if (mgr.LoadFromBody(body, 0) != 0)
        return 1;
    const char* expressions[] = {"1&~2|(3&4)", "~5|6&7", "(8|9)&(10|~11)&12", "13", "~14&~15"};
    const int calls = 10000;
    int holds = 0;
    // Runs a quarter as many rounds, each of 10000 calls cycling through the five expressions;
    // holds counts calls returning 0 across all rounds.
    const Stats evaluate = Measure(std::max(1, rounds / 4), [&] {
        for (int i = 0; i < calls; ++i) holds += mgr.EvaluateCondition(expressions[i % 5]) == 0;
    });

    std::printf("base64+rsa decode : min %8.2f ms  median %8.2f ms\n", decode.min, decode.median);
    std::printf("xml parse + model : min %8.2f ms  median %8.2f ms\n", parse.min, parse.median);
    std::printf("LoadFromBody      : min %8.2f ms  median %8.2f ms\n", whole.min, whole.median);
    std::printf(
        "%d EvaluateCondition: min %8.2f ms  median %8.2f ms  (%.2f us per call, %d held)\n", calls,
        evaluate.min, evaluate.median, 1000.0 * evaluate.median / calls, holds);
    return 0;
}
