#pragma once
/// The charset the user's locale writes text in, for a message that has none of its own yet.

namespace tessora {

/// TRUE when the calling thread's locale (setlocale or uselocale) encodes text as UTF-8; FALSE
/// for any other locale, the ASCII-only "C" locale included.
bool LocaleUsesUtf8();

}  // namespace tessora
