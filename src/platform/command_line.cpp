/*
 * Builds the line from left to right: the program name first, then a space and the quoted form of
 * each further argument. Quoting tries the switch form before the plain one, and both quoted forms
 * share one routine that handles backslashes.
 */
#include "platform/command_line.h"

namespace tessora {
namespace {

bool IsAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool NeedsQuotes(const std::string& text) {
    return text.empty() || text.find_first_of(" \t\n\v\r\"") != std::string::npos;
}

/// The length of a leading "/name:" switch, 0 when the argument does not start with one.
std::size_t SwitchLength(const std::string& argument) {
    if (argument.size() < 3 || argument[0] != '/') {
        return 0;
    }
    std::size_t i = 1;
    while (i < argument.size() && IsAsciiLetter(argument[i])) {
        ++i;
    }
    // For "/file:C:\m.txt" the scan stops at index 5 and the result is 6, colon included. "/H=x"
    // stops at "=" and gives 0.
    return (i > 1 && i < argument.size() && argument[i] == ':') ? i + 1 : 0;
}

void AppendQuoted(std::string* out, const std::string& text) {
    out->push_back('"');
    // Backslashes are held back until the next character shows whether they must be doubled.
    std::size_t backslashes = 0;
    for (char c : text) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        if (c == '"') {
            // One backslash before a quote becomes three: two for the backslash, one to escape the
            // quote.
            out->append(backslashes * 2 + 1, '\\');
        } else {
            out->append(backslashes, '\\');
        }
        backslashes = 0;
        out->push_back(c);
    }
    // Without doubling, a value ending in a backslash would escape the closing quote.
    out->append(backslashes * 2, '\\');
    out->push_back('"');
}

}  // namespace

std::string QuoteWindowsArgument(const std::string& argument) {
    std::string out;
    // This test comes before NeedsQuotes, so a switch value is quoted even without blanks, and
    // "/file:" becomes /file:"".
    if (const std::size_t length = SwitchLength(argument); length != 0) {
        out = argument.substr(0, length);
        AppendQuoted(&out, argument.substr(length));
        return out;
    }
    if (!NeedsQuotes(argument)) {
        return argument;
    }
    AppendQuoted(&out, argument);
    return out;
}

bool BuildWindowsCommandLine(const std::vector<std::string>& argv, std::string* commandLine) {
    commandLine->clear();
    if (argv.empty() || argv[0].empty() || argv[0].find_first_of("\"\r\n") != std::string::npos) {
        return false;
    }
    *commandLine = "\"" + argv[0] + "\"";
    for (std::size_t i = 1; i < argv.size(); ++i) {
        *commandLine += ' ';
        *commandLine += QuoteWindowsArgument(argv[i]);
    }
    return true;
}

}  // namespace tessora
