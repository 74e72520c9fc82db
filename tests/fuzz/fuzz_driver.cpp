// A small stand-in for libFuzzer's driver, for compilers without it: runs the target over the
// files of the seed corpus folders and then over a bounded number of pseudo-random inputs
// (fresh ones and mutations of the seeds), stopping early at a time limit. The inputs follow
// from the seed, so a failure can be repeated; a file named on the command line is run alone.
//
//   NAME_fuzz [--corpus DIR]... [--runs N] [--seconds S] [--max-len L] [--seed X] [FILE...]
//
// On a crash the input is written to crash-input in the current folder for repeating it.
//
// Every input is copied into a heap block of exactly its size, so that a read past its end is
// seen by AddressSanitizer. A target reports a broken promise by aborting.

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#if __has_include(<unistd.h>)
#include <fcntl.h>
#include <unistd.h>
#define TESSORA_FUZZ_POSIX 1
#endif

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

using namespace std::string_view_literals;

// Pieces that the project's parsers give meaning to: escape sequences, Shift_JIS lead and
// second bytes, URL and header syntax, line ends.
const std::string_view kDictionary[] = {
    "\x1B$B"sv,  "\x1B(B"sv,   "\x1B(J"sv,    "\x1B$@"sv,   "\x1B(I"sv,   "\x1B"sv,     "\x1B$"sv,
    "\x1B("sv,   "\x82\xA0"sv, "\x88\x9F"sv,  "\x95\x5C"sv, "\xEA\xA4"sv, "\xF0\x40"sv, "\x81"sv,
    "\xEF"sv,    "\xFC"sv,     "\xB1"sv,      "\r\n"sv,     "\r"sv,       "\n"sv,       "\0"sv,
    "mailto:"sv, "MAILTO:"sv,  "?"sv,         "&"sv,        "="sv,        "%"sv,        "%0D%0A"sv,
    "%00"sv,     "%4g"sv,      "%82%A0"sv,    "+"sv,        "subject="sv, "body="sv,    "cc="sv,
    "bcc="sv,    "from="sv,    "reply-to="sv, "to="sv,      ":"sv,        "["sv,        "]"sv,
    "\\"sv,      "/"sv,        "-"sv,         "re"sv,       "fw"sv,       "t"sv,        " "sv,
    "\""sv,      ";"sv,        ","sv,         "@"sv,
};

// The input being run, for the crash handler.
const std::uint8_t* g_pCurrent = nullptr;
std::size_t g_nCurrent = 0;

extern "C" void SaveCrashInput(int sig) {
    static const char kNote[] = "fuzz target failed; input saved as crash-input\n";
#if defined(TESSORA_FUZZ_POSIX)
    // Only calls that are safe inside a signal handler.
    const int fd = ::open("crash-input", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0 && g_pCurrent != nullptr) {
        [[maybe_unused]] const auto written = ::write(fd, g_pCurrent, g_nCurrent);
    }
    if (fd >= 0) {
        ::close(fd);
    }
    [[maybe_unused]] const auto noted = ::write(2, kNote, sizeof kNote - 1);
#else
    if (std::FILE* f = std::fopen("crash-input", "wb")) {
        if (g_pCurrent != nullptr) {
            std::fwrite(g_pCurrent, 1, g_nCurrent, f);
        }
        std::fclose(f);
    }
    std::fputs(kNote, stderr);
#endif
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

class Runner {
  public:
    explicit Runner(std::uint64_t seed) : m_rng(seed) {}

    void Run(const std::string& input) {
        const std::unique_ptr<std::uint8_t[]> exact(new std::uint8_t[input.size()]);
        std::copy(input.begin(), input.end(), exact.get());
        g_pCurrent = exact.get();
        g_nCurrent = input.size();
        LLVMFuzzerTestOneInput(exact.get(), input.size());
        g_pCurrent = nullptr;
        ++m_nRuns;
    }

    std::string Fresh(std::size_t maxLen) {
        std::string s;
        // Mostly short inputs, now and then one up to the limit.
        const std::size_t len = Below(Below(maxLen + 1) + 1);
        while (s.size() < len) {
            AppendPiece(s);
        }
        return s;
    }

    std::string Mutate(std::string s, std::size_t maxLen) {
        const std::size_t steps = 1 + Below(8);
        for (std::size_t i = 0; i < steps; ++i) {
            const std::size_t at = s.empty() ? 0 : Below(s.size() + 1);
            switch (Below(5)) {
                case 0:  // flip a byte
                    if (at < s.size()) {
                        s[at] = static_cast<char>(Below(256));
                    }
                    break;
                case 1: {  // insert a piece
                    std::string piece;
                    AppendPiece(piece);
                    s.insert(at, piece);
                    break;
                }
                case 2:  // erase a few bytes
                    s.erase(at, Below(8));
                    break;
                case 3:  // cut off the end
                    s.resize(at);
                    break;
                default: {  // repeat a stretch
                    const std::size_t len = std::min<std::size_t>(Below(64), s.size() - at);
                    s.insert(at, s.substr(at, len));
                    break;
                }
            }
        }
        if (s.size() > maxLen) {
            s.resize(maxLen);
        }
        return s;
    }

    std::size_t Below(std::size_t n) { return n == 0 ? 0 : m_rng() % n; }

    std::size_t m_nRuns = 0;

  private:
    void AppendPiece(std::string& s) {
        if (Below(3) == 0) {
            s += static_cast<char>(Below(256));
        } else {
            s += kDictionary[Below(std::size(kDictionary))];
        }
    }

    std::mt19937_64 m_rng;
};

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::filesystem::path> corpusDirs;
    std::vector<std::filesystem::path> files;
    std::size_t runs = 20000;
    double seconds = 3.0;
    std::size_t maxLen = 4096;
    std::uint64_t seed = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--corpus" && hasValue) {
            corpusDirs.emplace_back(argv[++i]);
        } else if (arg == "--runs" && hasValue) {
            runs = std::strtoull(argv[++i], nullptr, 10);
        } else if (arg == "--seconds" && hasValue) {
            seconds = std::strtod(argv[++i], nullptr);
        } else if (arg == "--max-len" && hasValue) {
            maxLen = std::strtoull(argv[++i], nullptr, 10);
        } else if (arg == "--seed" && hasValue) {
            seed = std::strtoull(argv[++i], nullptr, 10);
        } else if (arg.starts_with("--")) {
            std::fprintf(stderr, "unknown or incomplete option: %s\n", argv[i]);
            return 2;
        } else {
            files.emplace_back(argv[i]);
        }
    }

    for (const int sig : {SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL}) {
        std::signal(sig, SaveCrashInput);
    }
    Runner runner(seed);
    if (!files.empty()) {
        for (const auto& file : files) {
            std::error_code error;
            if (!std::filesystem::is_regular_file(file, error)) {
                std::fprintf(stderr, "cannot read %s\n", file.c_str());
                return 2;
            }
            std::fprintf(stderr, "running %s\n", file.c_str());
            runner.Run(ReadFile(file));
        }
        return 0;
    }

    std::vector<std::string> seeds;
    for (const auto& dir : corpusDirs) {
        std::error_code error;
        if (!std::filesystem::is_directory(dir, error)) {
            continue;  // a target without seeds starts from random inputs only
        }
        std::vector<std::filesystem::path> entries;
        for (const auto& entry : std::filesystem::directory_iterator(dir)) {
            if (entry.is_regular_file()) {
                entries.push_back(entry.path());
            }
        }
        std::sort(entries.begin(), entries.end());
        for (const auto& path : entries) {
            seeds.push_back(ReadFile(path));
        }
    }
    runner.Run(std::string());
    for (const auto& s : seeds) {
        runner.Run(s);
    }

    const auto start = std::chrono::steady_clock::now();
    const auto limit = std::chrono::duration<double>(seconds);
    for (std::size_t i = 0; i < runs; ++i) {
        if (i % 256 == 0 && std::chrono::steady_clock::now() - start > limit) {
            break;
        }
        if (!seeds.empty() && runner.Below(4) != 0) {
            runner.Run(runner.Mutate(seeds[runner.Below(seeds.size())], maxLen));
        } else {
            runner.Run(runner.Fresh(maxLen));
        }
    }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    std::printf("%zu inputs (%zu seeds) in %.2f s, no failure\n", runner.m_nRuns, seeds.size(),
                took.count());
    return 0;
}
