// Shift_JIS on standard input to JIS on standard output (a benchmark tool).

#include "core/text/kanji_convert.h"
#include "kanji_stream.h"

int main() {
    return tessora::bench::RunFilter<tessora::CSjisToJisConverter>("sjis2jis");
}
