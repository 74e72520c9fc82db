/*
 * Turns the argument list into a start action in two steps. ParseCommandLine feeds ParseParam one
 * argument at a time, and the action is chosen only at the last one, when the file name is
 * settled. PrepareStart then takes the finished result and turns a mailto: URL into a new message
 * with a filled header.
 */
#include "core/app/command_line.h"

#include "core/app/mail_mode.h"
#include "core/text/sjis.h"

namespace tessora {

void CTessoraCommandLineInfo::ParseParam(std::string_view param, bool bFlag, bool bLast) {
    if (param == "re") {
        m_nMailMode = MAIL_MODE_REPLY;
    } else if (param == "fw") {
        m_nMailMode = MAIL_MODE_FORWARD;
    }
    if (param != "t") {
        // For "-re a.eml b.eml" the name stays "a.eml"; the second one is dropped.
        if (!bFlag && m_strFileName.empty()) {
            m_strFileName = param;
        }
    } else {
        m_bUseTempFile = true;
    }
    if (bLast) {
        m_nShellCommand = m_strFileName.empty() ? FileNew : FileOpen;
    }
}

bool IsCommandLineFlag(std::string_view arg) {
    return arg.starts_with('-') || arg == "/re" || arg == "/fw" || arg == "/t";
}

CTessoraCommandLineInfo ParseCommandLine(const std::vector<std::string>& args) {
    CTessoraCommandLineInfo info;
    for (std::size_t i = 0; i < args.size(); ++i) {
        // A view into `args`, which outlives the loop.
        const std::string_view arg = args[i];
        const bool bFlag = IsCommandLineFlag(arg);
        info.ParseParam(bFlag ? arg.substr(1) : arg, bFlag, i + 1 == args.size());
    }
    return info;
}

StartRequest PrepareStart(const CTessoraCommandLineInfo& info) {
    StartRequest request{info, {}};
    if (info.m_nShellCommand == CTessoraCommandLineInfo::FileOpen &&
        AsciiStartsWithIgnoreCase(info.m_strFileName, "mailto:")) {
        request.m_mailtoHeader.ParseMailtoUrl(info.m_strFileName);
        request.m_info.m_nShellCommand = CTessoraCommandLineInfo::FileNew;
        request.m_info.m_strFileName.clear();
    }
    return request;
}

}  // namespace tessora
