#pragma once
// The SSE2 loads, stores and selection the kanji converters' vector code shares (included only
// where __SSE2__ is defined).

#include <emmintrin.h>

namespace tessora {

inline __m128i Load16(const unsigned char* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

inline void Store16(void* w, __m128i v) {
    _mm_storeu_si128(static_cast<__m128i*>(w), v);
}

// The bits of `yes` where `mask` has them, those of `no` elsewhere.
inline __m128i Select16(__m128i mask, __m128i yes, __m128i no) {
    return _mm_or_si128(_mm_and_si128(mask, yes), _mm_andnot_si128(mask, no));
}

}  // namespace tessora
