// Writes the benchmark's mixed Japanese and ASCII Shift_JIS text to standard output:
//   kanji_gen MEGABYTES

#include <cstdio>
#include <cstdlib>

#include "kanji_text.h"

int main(int argc, char** argv) {
    const long megabytes = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 0;
    if (argc != 2 || megabytes <= 0) {
        std::fprintf(stderr, "usage: kanji_gen MEGABYTES > FILE\n");
        return 2;
    }
    const std::string text =
        tessora::bench::CKanjiTextMaker().Make(static_cast<std::size_t>(megabytes) << 20);
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout)) {
        std::perror("kanji_gen: cannot write the text");
        return 1;
    }
    return 0;
}
