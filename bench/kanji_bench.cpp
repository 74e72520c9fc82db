// In-memory throughput of the kanji conversions on a mixed Japanese and ASCII mail text, beside
// a plain copy of the same bytes. The whole-command comparison with iconv, nkf and cat is
// kanji_bench.sh.

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "core/text/kanji_convert.h"
#include "kanji_text.h"

namespace {

const std::string& SjisText() {
    static const std::string text = tessora::bench::CKanjiTextMaker().Make(8 << 20);
    return text;
}

const std::string& JisText() {
    static const std::string text = tessora::SjisToJis(SjisText());
    return text;
}

void BM_SjisToJis(benchmark::State& state) {
    const std::string& in = SjisText();
    for (auto _ : state) {
        std::string out = tessora::SjisToJis(in);
        benchmark::DoNotOptimize(out.data());
    }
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

void BM_Copy(benchmark::State& state) {
    const std::string& in = SjisText();
    for (auto _ : state) {
        std::string out(in.size(), '\0');
        std::memcpy(out.data(), in.data(), in.size());
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * in.size()));
}

BENCHMARK(BM_SjisToJis)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JisToSjis)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Copy)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
