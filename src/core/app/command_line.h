#pragma once
/// The editor's command line: a message file name or a mailto: URL, and the flags re, fw and t.

#include <string>
#include <string_view>
#include <vector>

#include "core/app/mail_header.h"
#include "core/app/mail_mode.h"

namespace tessora {

/// What the command line asks for.
class CTessoraCommandLineInfo {
  public:
    /// What start-up does once the command line is read.
    enum ShellCommand {
        FileNew,   ///< start a new, empty message
        FileOpen,  ///< open the message file m_strFileName
    };

    ShellCommand m_nShellCommand = FileNew;
    /// The first argument that is not a flag; empty when there was none.
    std::string m_strFileName;
    /// MAIL_MODE_NONE, MAIL_MODE_REPLY (flag re) or MAIL_MODE_FORWARD (flag fw).
    int m_nMailMode = MAIL_MODE_NONE;
    /// The flag t: on Send, write the message to a new temporary file.
    bool m_bUseTempFile = false;

    /// Takes one argument. `param` is the argument without its flag character; `bFlag` says
    /// whether it had one; `bLast` whether it is the last argument. "re" sets m_nMailMode to 1,
    /// "fw" to 2 (case-sensitive, flag or not, and the plain word is then also a file name
    /// candidate); "t" sets m_bUseTempFile and is consumed. The first non-flag argument becomes
    /// the file name; every other flag is ignored. After the last argument the start action is
    /// FileOpen when a file name was found, FileNew otherwise.
    void ParseParam(std::string_view param, bool bFlag, bool bLast);
};

/// TRUE when `arg` is written as a flag: it begins with "-", or it is exactly "/re", "/fw" or
/// "/t" (the flags as mailers written for other systems pass them). Any other argument beginning
/// with "/" is an absolute path and so a file name.
bool IsCommandLineFlag(std::string_view arg);

/// Parses the arguments (without the program's own name) in order, each through ParseParam with
/// its flag character removed. An empty argument names no file. No arguments: FileNew, mode 0.
CTessoraCommandLineInfo ParseCommandLine(const std::vector<std::string>& args);

/// What start-up goes on with once the command line has been looked at.
struct StartRequest {
    CTessoraCommandLineInfo m_info;
    /// Filled (m_bFilled TRUE) when the command line carried a mailto: URL.
    MailHeader m_mailtoHeader;
};

/// The first steps of processing the command line: a file name that begins with "mailto:"
/// (ASCII case ignored over these seven characters) is parsed into m_mailtoHeader, never opened
/// as a file: the start action becomes FileNew and the file name is cleared. Any other command
/// line is passed on unchanged with an empty, unfilled header.
StartRequest PrepareStart(const CTessoraCommandLineInfo& info);

}  // namespace tessora
