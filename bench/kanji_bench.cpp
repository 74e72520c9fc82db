// In-memory throughput of the kanji conversions on a mixed Japanese and ASCII mail text, beside
// glibc's iconv doing the same conversions in memory (CP932 and ISO-2022-JP, which agree with
// ours on this text) and a plain copy of the same bytes. Ours are timed twice: as the string
// functions, which make a new std::string for the result (and so fill it with zeros first), and
// as the converters writing into room made once, as iconv does here. MB/s and the ratios are
// printed at the end. The whole-command comparison with iconv, nkf and cat is kanji_bench.sh.

#include <benchmark/benchmark.h>
#include <iconv.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/text/kanji_convert.h"
#include "kanji_text.h"

namespace {

const std::string& SjisText() {
    // 8 << 20 is 8,388,608 bytes. The text is made on the first call and then shared, so every
    // Shift_JIS benchmark works on the same bytes.
    static const std::string text = tessora::bench::CKanjiTextMaker().Make(8 << 20);
    return text;
}

const std::string& JisText() {
    // Made by our own converter, this is both the input for the JIS direction and the result iconv
    // is checked against in the other one.
    static const std::string text = tessora::SjisToJis(SjisText());
    return text;
}

void BM_SjisToJis(benchmark::State& state) {
    const std::string& in = SjisText();
    for (auto _ : state) {
        // The result string is created and freed in each pass, so its allocation is part of the
        // measured time.
        std::string out = tessora::SjisToJis(in);
        benchmark::DoNotOptimize(out.data());
    }
    // The rate counts input bytes, not the bytes produced, which differ in number between the two
    // encodings.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * in.size()));
}

void BM_JisToSjis(benchmark::State& state) {
    const std::string& in = JisText();
    for (auto _ : state) {
        std::string out = tessora::JisToSjis(in);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * in.size()));
}

// The converters alone: into room made once, as a stream is converted, without the zero fill
// that growing a std::string for the result costs.
template <typename Converter>
void IntoReadyRoom(benchmark::State& state, const std::string& in) {
    const std::unique_ptr<char[]> room(
        new char[Converter::MaxOutput(in.size()) + Converter::kMaxFinish]);
    for (auto _ : state) {
        Converter converter;
        char* const end = converter.Finish(converter.Convert(in, room.get()));
        benchmark::DoNotOptimize(end);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * in.size()));
}

void BM_SjisToJisIntoRoom(benchmark::State& state) {
    IntoReadyRoom<tessora::CSjisToJisConverter>(state, SjisText());
}

void BM_JisToSjisIntoRoom(benchmark::State& state) {
    IntoReadyRoom<tessora::CJisToSjisConverter>(state, JisText());
}

void BM_Copy(benchmark::State& state) {
    const std::string& in = SjisText();
    for (auto _ : state) {
        // The allocation and the zero fill are timed together with the copy.
        std::string out(in.size(), '\0');
        std::memcpy(out.data(), in.data(), in.size());
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * in.size()));
}

// iconv over the whole text into a buffer of room enough, as one call.
void Iconv(benchmark::State& state, const char* to, const char* from, const std::string& in,
           const std::string& expected) {
    const iconv_t cd = iconv_open(to, from);
    // iconv_open reports failure as -1 cast to the descriptor type, not as a null pointer.
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        state.SkipWithError("iconv does not know these charsets");
        return;
    }
    // The room beyond the input size is for the escape sequences that ISO-2022-JP puts in wherever
    // the character set changes.
    std::string out(in.size() * 2 + 64, '\0');
    std::size_t made = 0;
    for (auto _ : state) {
        // Puts the descriptor back into its initial shift state, so that no pass depends on how
        // the one before it ended.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        // iconv moves these pointers and counts down the lengths as it works, so they are set
        // afresh for every pass.
        char* src = const_cast<char*>(in.data());
        std::size_t srcLeft = in.size();
        char* dst = out.data();
        std::size_t dstLeft = out.size();
        // The second call, without input, writes whatever sequence is needed to return to the
        // initial state, such as the escape back to ASCII. It advances dst too, so those bytes are
        // included in the size taken below.
        if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) == static_cast<std::size_t>(-1) ||
            iconv(cd, nullptr, nullptr, &dst, &dstLeft) == static_cast<std::size_t>(-1)) {
            state.SkipWithError("iconv failed on the text");
            break;
        }
        made = out.size() - dstLeft;
        benchmark::DoNotOptimize(out.data());
    }
    // Checks the output of the last pass, outside the timed loop. Only the first made bytes count,
    // because the rest of the buffer is spare room.
    if (out.compare(0, made, expected) != 0 || made != expected.size()) {
        state.SkipWithError("iconv's result differs from ours: the times would mean nothing");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * in.size()));
}

void BM_IconvSjisToJis(benchmark::State& state) {
    Iconv(state, "ISO-2022-JP", "CP932", SjisText(), JisText());
}

void BM_IconvJisToSjis(benchmark::State& state) {
    // The expected result is the text that JisText was made from, so iconv has to undo our
    // conversion byte for byte.
    Iconv(state, "CP932", "ISO-2022-JP", JisText(), SjisText());
}

BENCHMARK(BM_SjisToJis)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_JisToSjis)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_SjisToJisIntoRoom)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_JisToSjisIntoRoom)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_IconvSjisToJis)->Unit(benchmark::kMillisecond)->Repetitions(3);
BENCHMARK(BM_IconvJisToSjis)->Unit(benchmark::kMillisecond)->Repetitions(3);
BENCHMARK(BM_Copy)->Unit(benchmark::kMillisecond)->Repetitions(5);

// Keeps the fastest repetition of every benchmark, for the MB/s and ratios printed at the end.
class RateReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            // Leaves out the mean, median and similar summary rows of the repetitions, and runs
            // that ended with an error, so a failed iconv comparison has no entry at all.
            if (run.run_type == Run::RT_Iteration && !run.error_occurred) {
                auto [it, added] =
                    m_times.try_emplace(run.run_name.function_name, run.GetAdjustedRealTime());
                // Repetitions of 2.9, 2.7 and 2.8 ms leave 2.7 in the map.
                if (!added && run.GetAdjustedRealTime() < it->second) {
                    it->second = run.GetAdjustedRealTime();
                }
            }
        }
        // The base class still prints the usual table.
        ConsoleReporter::ReportRuns(runs);
    }
    // Milliseconds of the fastest run, 0 when the benchmark did not run.
    double Ms(const char* name) const {
        const auto it = m_times.find(name);
        return it != m_times.end() ? it->second : 0;
    }

  private:
    // Fastest time per pass by function name; it is in milliseconds because every benchmark above
    // is registered with that unit.
    std::map<std::string, double> m_times;
};

void PrintDirection(const RateReporter& reporter, const char* what, const char* ours,
                    const char* oursIntoRoom, const char* iconv, std::size_t bytes) {
    const double ms = reporter.Ms(ours), iconvMs = reporter.Ms(iconv);
    const double roomMs = reporter.Ms(oursIntoRoom);
    if (ms <= 0) {
        return;
    }
    std::printf("%s: %.0f MB/s (target: at least 3000)", what, bytes / 1e3 / ms);
    if (iconvMs > 0) {
        std::printf(", %.0f MB/s with iconv: %.1f x iconv (target: at least 20)",
                    bytes / 1e3 / iconvMs, iconvMs / ms);
    }
    if (roomMs > 0) {
        std::printf("; into ready room: %.0f MB/s", bytes / 1e3 / roomMs);
        if (iconvMs > 0) {
            std::printf(", %.1f x iconv", iconvMs / roomMs);
        }
    }
    std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RateReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    PrintDirection(reporter, "Shift_JIS to JIS", "BM_SjisToJis", "BM_SjisToJisIntoRoom",
                   "BM_IconvSjisToJis", SjisText().size());
    PrintDirection(reporter, "JIS to Shift_JIS", "BM_JisToSjis", "BM_JisToSjisIntoRoom",
                   "BM_IconvJisToSjis", JisText().size());
    if (reporter.Ms("BM_Copy") > 0) {
        std::printf("copy: %.0f MB/s\n", SjisText().size() / 1e3 / reporter.Ms("BM_Copy"));
    }
    benchmark::Shutdown();
    return 0;
}
