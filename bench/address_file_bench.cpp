// Reading a 10,000-line Al-Mail address file into the tree model and into the menu model,
// against a plain line-by-line read of the same file (std::getline, the baseline). The
// target: each fill within 3 times the baseline, measured in the same run.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/mailers/address_menu.h"
#include "core/mailers/address_tree.h"
#include "core/mailers/al_mail_address_file.h"
#include "platform/system_services.h"

namespace {

// The system's file system, as the editor reads through it (names converted, whole file read).
tessora::IFileSystem& Files() {
    static const std::unique_ptr<tessora::IFileSystem> files = tessora::CreateFileSystem();
    return *files;
}

// 10,000 lines: groups of 48 addresses each (some nested), comments and separators, titles
// with Shift_JIS kanji (山田 = 8E 52 93 63), CR LF line ends as Al-Mail writes them.
const std::string& AddressFile() {
    static const std::string path = [] {
        std::string file =
            (std::filesystem::temp_directory_path() / "tessora_address_bench.adr").string();
        std::ofstream out(file, std::ios::binary);
        int lines = 0;
        int group = 0;
        while (lines < 10000) {
            out << "GROUP Group " << group << "\r\n";
            out << "# members of group " << group << "\r\n";
            lines += 2;
            for (int i = 0; i < 48 && lines < 9998; ++i, ++lines) {
                if (i == 24) {
                    out << "Separator\r\n";
                } else {
                    out << "\x8E\x52\x93\x63 " << group << "-" << i << ": person" << i << ".g"
                        << group << "@example.co.jp\r\n";
                }
            }
            out << "End group\r\n";
            ++lines;
            ++group;
        }
        return file;
    }();
    return path;
}

void BM_PlainLineRead(benchmark::State& state) {
    const std::string& path = AddressFile();
    for (auto _ : state) {
        std::ifstream in(path, std::ios::binary);
        std::string line;
        std::size_t bytes = 0;
        while (std::getline(in, line)) {
            bytes += line.size();
        }
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(BM_PlainLineRead)->Unit(benchmark::kMicrosecond);

void BM_AddressFileIntoTree(benchmark::State& state) {
    const std::string& path = AddressFile();
    for (auto _ : state) {
        tessora::AddressTree tree;
        tree.InsertRoot();
        benchmark::DoNotOptimize(tessora::ReadAlMailAddressFileIntoTree(Files(), tree, path));
        benchmark::DoNotOptimize(tree.GetCount());
    }
}
BENCHMARK(BM_AddressFileIntoTree)->Unit(benchmark::kMicrosecond);

void BM_AddressFileIntoMenu(benchmark::State& state) {
    const std::string& path = AddressFile();
    // The menu's owner keeps its address array and empties it before each fill, as the
    // context menus do; the menu itself is new every time.
    std::vector<std::string> addresses;
    for (auto _ : state) {
        tessora::AddressMenu menu;
        addresses.clear();
        unsigned int nextId = tessora::kAddressMenuFirstId;
        benchmark::DoNotOptimize(
            tessora::ReadAlMailAddressFileIntoMenu(Files(), menu, addresses, nextId, path));
        benchmark::DoNotOptimize(addresses.size());
    }
}
BENCHMARK(BM_AddressFileIntoMenu)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
