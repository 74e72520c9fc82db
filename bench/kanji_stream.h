#pragma once
// The body of the sjis2jis and jis2sjis filters: standard input to standard output through one
// of the streaming kanji converters, in large blocks, converting straight into the output
// buffer. A regular file on standard input is mapped into memory instead of read (on POSIX
// systems), which saves copying it once more; pipes and terminals are read block by block.

#include <cstdio>
#include <memory>
#include <string_view>

#if __has_include(<sys/mman.h>)
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#define TESSORA_BENCH_MMAP 1
#endif

namespace tessora::bench {

template <typename Converter>
int RunFilter(const char* name) {
    constexpr std::size_t kBlock = 1 << 20;
    const std::unique_ptr<char[]> out(new char[Converter::MaxOutput(kBlock)]);
    Converter converter;
    const auto write = [&](const char* end) {
        const auto size = static_cast<std::size_t>(end - out.get());
        if (std::fwrite(out.get(), 1, size, stdout) != size) {
            std::fprintf(stderr, "%s: cannot write the output\n", name);
            return false;
        }
        return true;
    };

    bool mapped = false;
#if defined(TESSORA_BENCH_MMAP)
    struct stat st {};
    if (::fstat(STDIN_FILENO, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
        const auto size = static_cast<std::size_t>(st.st_size);
        void* map = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, STDIN_FILENO, 0);
        if (map != MAP_FAILED) {
            mapped = true;
            const std::string_view all(static_cast<const char*>(map), size);
            for (std::size_t at = 0; at < size; at += kBlock) {
                if (!write(converter.Convert(all.substr(at, kBlock), out.get()))) {
                    ::munmap(map, size);
                    return 1;
                }
            }
            ::munmap(map, size);
        }
    }
#endif
    if (!mapped) {
        const std::unique_ptr<char[]> in(new char[kBlock]);
        for (;;) {
            const std::size_t got = std::fread(in.get(), 1, kBlock, stdin);
            if (got > 0 && !write(converter.Convert(std::string_view(in.get(), got), out.get()))) {
                return 1;
            }
            if (got < kBlock) {
                if (std::ferror(stdin)) {
                    std::fprintf(stderr, "%s: cannot read the input\n", name);
                    return 1;
                }
                break;
            }
        }
    }
    if (!write(converter.Finish(out.get())) || std::fflush(stdout) != 0) {
        std::fprintf(stderr, "%s: cannot write the output\n", name);
        return 1;
    }
    return 0;
}

}  // namespace tessora::bench
