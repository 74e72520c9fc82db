/*
 * Converts single characters between CP932 and UTF-16LE through iconv. Both directions go through
 * one helper that demands complete conversion, using a pair of descriptors kept per thread. The
 * callers then judge the result by its byte count.
 */
#include "platform/cp932.h"

#include <iconv.h>

namespace tessora {
namespace {

// iconv_open returns this value on failure, so it marks a converter that isn't there.
const iconv_t kNone = reinterpret_cast<iconv_t>(-1);

/// The converters of this thread, opened on first use.
struct Converters {
    // The byte order is named so that no byte order mark is written; one would break the two-byte
    // check in Cp932DecodeCharacter.
    iconv_t decode = iconv_open("UTF-16LE", "CP932");
    iconv_t encode = iconv_open("CP932", "UTF-16LE");
    ~Converters() {
        if (decode != kNone) {
            iconv_close(decode);
        }
        if (encode != kNone) {
            iconv_close(encode);
        }
    }
    static Converters& ForThisThread() {
        // An iconv descriptor carries conversion state, so threads must not use one at the same
        // time.
        thread_local Converters converters;
        return converters;
    }
};

/// Converts all of `in`; the number of bytes written to `out`, or -1 on any failure.
long Convert(iconv_t cd, const char* in, std::size_t length, char* out, std::size_t room) {
    if (cd == kNone) {
        return -1;
    }
    char* pin = const_cast<char*>(in);
    char* pout = out;
    std::size_t nin = length;
    std::size_t nout = room;
    // Puts the descriptor back in its initial state, so an earlier failed call can't affect this
    // one.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &pin, &nin, &pout, &nout) == static_cast<std::size_t>(-1) || nin != 0) {
        return -1;
    }
    return static_cast<long>(room - nout);
}

}  // namespace

bool Cp932DecodeCharacter(const char* bytes, std::size_t length, char16_t* unit) {
    char out[8];
    // Exactly two bytes means one UTF-16 unit. Two ASCII bytes would give four and are refused.
    if (Convert(Converters::ForThisThread().decode, bytes, length, out, sizeof out) != 2) {
        return false;
    }
    *unit = static_cast<char16_t>(static_cast<unsigned char>(out[0]) |
                                  (static_cast<unsigned char>(out[1]) << 8));
    return true;
}

bool Cp932EncodeCharacter(char16_t unit, std::string* bytes) {
    const char in[2] = {static_cast<char>(unit & 0xFF), static_cast<char>(unit >> 8)};
    char out[4];
    const long n = Convert(Converters::ForThisThread().encode, in, 2, out, sizeof out);
    // Zero counts as failure too, and `bytes` then keeps its old value.
    if (n <= 0) {
        return false;
    }
    bytes->assign(out, static_cast<std::size_t>(n));
    return true;
}

bool Cp932Available() {
    const Converters& converters = Converters::ForThisThread();
    return converters.decode != kNone && converters.encode != kNone;
}

}  // namespace tessora
