#pragma once
/// Windows command lines from argv vectors.
///
/// A Windows program gets one command line, not argv; the C runtime and CommandLineToArgvW
/// split it again. The mailers' hand-overs are specified as command lines (`"%s" /file:"%s"`,
/// `"%s" /H=%s`, `"%s" "%s"`), and some mailers parse them themselves, so the line is written
/// in the same form while staying exact for every argument:
///  - the program (argv[0]) is always in double quotes, with nothing escaped inside, as
///    CommandLineToArgvW reads a program name; a program name holding a double quote or a
///    line end cannot be written (no Windows file name holds one);
///  - an argument that is a switch with a value after a colon ("/" + ASCII letters + ":"
///    + value, such as "/file:C:\m.txt") keeps the switch outside the quotes and has its value
///    quoted: /file:"C:\m.txt";
///  - any other argument is written as it is when it holds no blank, tab, line end or double
///    quote and is not empty ("/H=C:\m.txt"), else quoted whole;
///  - inside quotes, a double quote is written as \" and the backslashes in front of it (and
///    in front of the closing quote) are doubled; other backslashes stay single.
/// CommandLineToArgvW gives the original argv back for every such line.
///
/// The text is handled as bytes of an ASCII-compatible encoding without ASCII trail bytes
/// (UTF-8, the system spelling on Windows); never pass Shift_JIS, whose trail bytes include
/// the backslash.

#include <string>
#include <vector>

namespace tessora {

/// The command line for `argv`. FALSE when argv is empty, the program name is empty, or it
/// holds a double quote, CR or LF; `commandLine` is then unspecified.
bool BuildWindowsCommandLine(const std::vector<std::string>& argv, std::string* commandLine);

/// One argument (not the program) as it is written into a command line.
std::string QuoteWindowsArgument(const std::string& argument);

}  // namespace tessora
