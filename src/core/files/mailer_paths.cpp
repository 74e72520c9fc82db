/*
 * Converts and resolves mailer paths, and lists folders by wildcard, on Shift_JIS text. All
 * scanning goes through CharLength, which keeps the two bytes of a character together, so a 0x5C
 * inside one is not taken for a separator. ToNativePath is the base of joining and resolving.
 * ResolveMailerPath then asks the disk, and ListFolderEntries uses it to find the folder before it
 * filters and sorts the names.
 */
#include "core/files/mailer_paths.h"

#include <algorithm>

#include "core/text/sjis.h"

namespace tessora {
namespace {

// The range includes 0x5C, the backslash, but not 0x2F, so "/" can be searched for bytewise while
// "\" cannot.
bool IsSjisTrailByte(unsigned char c) {
    return (c >= 0x40 && c <= 0x7E) || (c >= 0x80 && c <= 0xFC);
}

/// Byte length of the character that starts at `i`. A lead byte that no valid second byte
/// follows stands alone, so that it cannot swallow a separator after it.
std::size_t CharLength(std::string_view text, std::size_t i) {
    return (IsSjisLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size() &&
            IsSjisTrailByte(static_cast<unsigned char>(text[i + 1])))
               ? 2
               : 1;
}

// The pieces are views into `text`, which must outlive the result.
std::vector<std::string_view> SplitCharacters(std::string_view text) {
    std::vector<std::string_view> chars;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t len = CharLength(text, i);
        chars.push_back(text.substr(i, len));
        i += len;
    }
    return chars;
}

/// The entry of `folder` whose name equals `name` ignoring case; empty when there is none.
std::string FindEntryIgnoringCase(IFileSystem& files, const std::string& folder,
                                  std::string_view name) {
    std::vector<std::string> entries;
    // An unreadable folder counts as one without a match.
    if (!files.ListFolder(folder, &entries, nullptr)) {
        return std::string();
    }
    std::string best;
    bool found = false;
    for (std::string& entry : entries) {
        // Taking the least name makes the result independent of the listing order: of "a.txt" and
        // "A.TXT" the latter wins, as 0x41 is below 0x61.
        if (SjisEqualsIgnoreCase(entry, name) && (!found || entry < best)) {
            best = std::move(entry);
            found = true;
        }
    }
    return best;
}

bool MatchFrom(const std::vector<std::string_view>& name, std::size_t n,
               const std::vector<std::string_view>& pattern, std::size_t p) {
    // Iterative wildcard match with one backtrack point for the latest "*".
    std::size_t starP = std::string_view::npos;
    std::size_t starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == "*") {
            starP = p++;
            starN = n;
        } else if (p < pattern.size() &&
                   (pattern[p] == "?" || SjisEqualsIgnoreCase(pattern[p], name[n]))) {
            ++p;
            // On a mismatch the latest "*" takes one more character and matching resumes behind
            // it. For "abbd" against "*bd", the "*" first grows to "a"; "b" then fits but the next
            // "b" is not "d", so it grows to "ab" and "bd" fits.
            ++n;
        } else if (starP != std::string_view::npos) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    // The name is used up, so what is left of the pattern may only be "*", which also matches
    // nothing.
    while (p < pattern.size() && pattern[p] == "*") {
        ++p;
    }
    return p == pattern.size();
}

}  // namespace

bool EndsWithPathSeparator(std::string_view path) {
    std::size_t last = std::string_view::npos;
    // Walks from the start, because a final 0x5C alone does not tell whether it is a second byte.
    // The bytes 0x83 0x5C are one character and give FALSE; 0x83 0x5C 0x5C end in a real
    // separator.
    for (std::size_t i = 0; i < path.size(); i += CharLength(path, i)) {
        last = i;
    }
    if (last == std::string_view::npos || CharLength(path, last) != 1) {
        return false;
    }
    return path[last] == '\\' || path[last] == '/';
}

std::string ToNativePath(std::string_view path) {
    std::string native;
    native.reserve(path.size());
    for (std::size_t i = 0; i < path.size();) {
        const std::size_t len = CharLength(path, i);
        if (len == 1 && path[i] == '\\') {
            native += '/';
        } else {
            native.append(path.substr(i, len));
        }
        i += len;
    }
    return native;
}

std::string JoinMailerPath(std::string_view folder, std::string_view name) {
    // Converted part by part: a stray lead byte at the end of the folder must not pair with
    // the separator put after it.
    std::string joined = ToNativePath(folder);
    // An empty folder has no separator at its end, so it gets one here and the result starts at
    // the root.
    if (!EndsWithPathSeparator(folder)) {
        joined += '/';
    }
    return joined + ToNativePath(name);
}

std::string ResolveMailerPath(IFileSystem& files, std::string_view path) {
    const std::string native = ToNativePath(path);
    // The path as written wins, so an exact match is preferred to one in another case.
    if (native.empty() || files.Exists(native)) {
        return native;
    }
    std::string resolved = native.front() == '/' ? "/" : "";
    std::size_t pos = 0;
    // With "<=" a path ending in "/" takes one more round, whose empty component is skipped like
    // those of doubled separators.
    while (pos <= native.size()) {
        std::size_t end = native.find('/', pos);
        if (end == std::string::npos) {
            end = native.size();
        }
        const std::string_view component = std::string_view(native).substr(pos, end - pos);
        const bool last = end == native.size();
        pos = end + 1;
        if (component.empty()) {
            continue;
        }
        std::string next = resolved + std::string(component);
        // Only a component missing as written is searched for. With "/mail/Inbox.txt" on disk,
        // "/Mail/INBOX.TXT" grows from "/" to "/mail/" and then to "/mail/Inbox.txt".
        if (component != "." && component != ".." && !files.Exists(next)) {
            const std::string entry = FindEntryIgnoringCase(files, resolved, component);
            if (entry.empty()) {
                // One component without a match gives up the whole attempt; the partly corrected
                // path is dropped.
                return native;
            }
            next = resolved + entry;
        }
        resolved = std::move(next);
        if (!last) {
            resolved += '/';
        }
    }
    return resolved;
}

bool MatchesWildcard(std::string_view name, std::string_view pattern) {
    // Both sides are split first, so that "?" stands for one character and not for one byte.
    return MatchFrom(SplitCharacters(name), 0, SplitCharacters(pattern), 0);
}

bool ListFolderEntries(IFileSystem& files, std::string_view folder, std::string_view pattern,
                       std::vector<std::string>* names, SystemError* error) {
    names->clear();
    const std::string resolved = ResolveMailerPath(files, folder);
    std::vector<std::string> entries;
    if (!files.ListFolder(resolved, &entries, error)) {
        return false;
    }
    for (std::string& name : entries) {
        if (MatchesWildcard(name, pattern)) {
            names->push_back(std::move(name));
        }
    }
    // The byte comparison settles names that differ only in case, "A.TXT" before "a.txt", so the
    // order does not depend on how the folder was listed.
    std::sort(names->begin(), names->end(), [](const std::string& a, const std::string& b) {
        const std::string ua = AsciiUpper(a);
        const std::string ub = AsciiUpper(b);
        return ua != ub ? ua < ub : a < b;
    });
    return true;
}

}  // namespace tessora
