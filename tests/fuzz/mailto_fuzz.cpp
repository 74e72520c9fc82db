// mailto: URLs and command lines from any bytes: never read past the input; no header field
// holds a control byte (no URL can add a header line); From and Bcc are never set; no field
// holds a zero byte; every parse fills the record.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "core/app/command_line.h"
#include "core/app/mail_header.h"

namespace {

bool HasControl(const std::string& s) {
    for (const char ch : s) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7F) {
            return true;
        }
    }
    return false;
}

void Check(const tessora::MailHeader& h) {
    if (!h.m_bFilled || !h.m_strFrom.empty() || !h.m_strBcc.empty() || HasControl(h.m_strTo) ||
        HasControl(h.m_strSubject) || HasControl(h.m_strCc) || HasControl(h.m_strReplyTo) ||
        h.m_strBody.find('\0') != std::string::npos) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view in(reinterpret_cast<const char*>(data), size);

    tessora::MailHeader header;
    header.ParseMailtoUrl(in);
    Check(header);

    const std::string value = tessora::DecodeUrlValue(in);
    if (value.size() > size || value.find('\0') != std::string::npos) {
        std::abort();
    }

    // The same bytes as a command line, one argument per line.
    std::vector<std::string> args;
    std::size_t from = 0;
    while (from <= size) {
        const std::size_t nl = in.find('\n', from);
        const std::size_t end = nl == std::string_view::npos ? size : nl;
        args.emplace_back(in.substr(from, end - from));
        from = end + 1;
    }
    const tessora::StartRequest start = tessora::PrepareStart(tessora::ParseCommandLine(args));
    if (start.m_mailtoHeader.m_bFilled) {
        Check(start.m_mailtoHeader);
    }
    if (start.m_info.m_nMailMode < 0 || start.m_info.m_nMailMode > 2 ||
        (start.m_info.m_nShellCommand == tessora::CTessoraCommandLineInfo::FileOpen) ==
            start.m_info.m_strFileName.empty()) {
        std::abort();
    }
    return 0;
}
