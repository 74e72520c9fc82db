// Reading, reply-quoting and writing message files of 1, 10 and 100 MB, against a plain read
// plus write of the same bytes (the baseline, measured in the same run). The targets: time
// grows linearly with the size, and each operation stays within 3 times the baseline.
// Reading and writing include their file I/O; quoting works on the body read before.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "core/app/message_file.h"
#include "core/app/reply.h"
#include "core/mailers/mailer_factory.h"

namespace {

using namespace tessora;

std::string TempPath(const std::string& name) {
    return (std::filesystem::temp_directory_path() / name).string();
}

// A message of about `megabytes` MB: twenty header lines, then body lines of about 70 bytes
// with Shift_JIS kanji (日本語 = 93 FA 96 7B 8C EA), CR LF line ends.
const std::string& MessagePath(int megabytes) {
    static std::map<int, std::string> paths;
    auto it = paths.find(megabytes);
    if (it != paths.end()) {
        return it->second;
    }
    const std::string path = TempPath("tessora_message_bench_" + std::to_string(megabytes));
    std::ofstream out(path, std::ios::binary);
    out << "X-ALMail-Status: read\r\nFrom: sender@example.co.jp\r\nTo: me@example.co.jp\r\n"
           "Subject: [list:42] \x93\xFA\x96\x7B\x8C\xEA\r\n";
    for (int i = 0; i < 16; ++i) {
        out << "X-Header-" << i << ": value " << i << "\r\n";
    }
    out << "\r\n";
    const std::size_t target = static_cast<std::size_t>(megabytes) << 20;
    std::size_t written = 0;
    for (int line = 0; written < target; ++line) {
        std::string text = "\x93\xFA\x96\x7B\x8C\xEA text of line " + std::to_string(line) +
                           ", some words to make it a typical mail line\r\n";
        out << text;
        written += text.size();
    }
    return paths.emplace(megabytes, path).first->second;
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string bytes(std::filesystem::file_size(path), '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

void WriteAll(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void BM_PlainReadWrite(benchmark::State& state) {
    const std::string& path = MessagePath(static_cast<int>(state.range(0)));
    const std::string outPath = TempPath("tessora_message_bench_out");
    for (auto _ : state) {
        const std::string bytes = ReadAll(path);
        WriteAll(outPath, bytes);
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetBytesProcessed(state.iterations() *
                            static_cast<std::int64_t>(std::filesystem::file_size(path)));
}

void BM_ReadMessage(benchmark::State& state) {
    const std::string& path = MessagePath(static_cast<int>(state.range(0)));
    auto mailer = CreateMailer(MAILER_ALMAIL32, MailerServices());
    for (auto _ : state) {
        HeaderFields fields;
        const std::string body = ReadMessageFile(ReadAll(path), *mailer, false, fields);
        benchmark::DoNotOptimize(body.data());
    }
    state.SetBytesProcessed(state.iterations() *
                            static_cast<std::int64_t>(std::filesystem::file_size(path)));
}

void BM_QuoteReply(benchmark::State& state) {
    const std::string& path = MessagePath(static_cast<int>(state.range(0)));
    auto mailer = CreateMailer(MAILER_ALMAIL32, MailerServices());
    HeaderFields fields;
    const std::string body = ReadMessageFile(ReadAll(path), *mailer, false, fields);
    const ReplySettings settings;
    for (auto _ : state) {
        HeaderFields reply = fields;
        PrepareReplyHeader(reply, settings);
        const std::string quoted = PrepareReplyBody(std::string_view(), body, settings);
        benchmark::DoNotOptimize(quoted.data());
    }
    state.SetBytesProcessed(state.iterations() *
                            static_cast<std::int64_t>(std::filesystem::file_size(path)));
}

void BM_WriteMessage(benchmark::State& state) {
    const std::string& path = MessagePath(static_cast<int>(state.range(0)));
    const std::string outPath = TempPath("tessora_message_bench_out");
    auto mailer = CreateMailer(MAILER_ALMAIL32, MailerServices());
    HeaderFields fields;
    // The editor's text has LF line ends; the writer turns them into CR LF.
    std::string body = ReadMessageFile(ReadAll(path), *mailer, false, fields);
    std::erase(body, '\r');
    for (auto _ : state) {
        WriteAll(outPath, ComposeMessageFile(fields, *mailer, body, std::nullopt));
    }
    state.SetBytesProcessed(state.iterations() *
                            static_cast<std::int64_t>(std::filesystem::file_size(path)));
}

#define MESSAGE_SIZES Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)
BENCHMARK(BM_PlainReadWrite)->MESSAGE_SIZES;
BENCHMARK(BM_ReadMessage)->MESSAGE_SIZES;
BENCHMARK(BM_QuoteReply)->MESSAGE_SIZES;
BENCHMARK(BM_WriteMessage)->MESSAGE_SIZES;

}  // namespace

BENCHMARK_MAIN();
