// The general mailer's kept layout: any bytes, read as UTF-8 or Shift_JIS as a Linux mail
// client hands them over, must open and write back without crashing, and writing what was
// written gives the same bytes again (one pass settles duplicate fields, a missing empty
// line and mixed line ends; after it the file is stable).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "core/app/mail_mode.h"
#include "core/app/message_layout.h"
#include "core/app/reply.h"
#include "core/mailers/mailer_factory.h"

namespace {

void Check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

std::string Pass(std::string_view file, tessora::MessageCharset charset,
                 const tessora::CMailer& mailer, int mode) {
    using namespace tessora;
    const MessageLayout layout = DetectMessageLayout(file, charset);
    HeaderFields fields;
    const ReplySettings settings;
    const OpenedMessage opened = OpenMessageText(FileToInnerText(file, charset), mailer,
                                                 settings, layout, &mode, fields);
    return ComposeLaidOutMessage(fields, mailer, opened.m_strBody, std::nullopt, layout);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tessora;
    if (size == 0) {
        return 0;
    }
    const MessageCharset charset =
        (data[0] & 1) != 0 ? MessageCharset::Utf8 : MessageCharset::ShiftJis;
    const int mode = (data[0] & 2) != 0 ? MAIL_MODE_REPLY : MAIL_MODE_NONE;
    auto mailer = CreateMailer(MAILER_NORMAL, MailerServices());
    const std::string_view file(reinterpret_cast<const char*>(data) + 1, size - 1);

    DetectFileCharset(file);
    const std::string once = Pass(file, charset, *mailer, mode);
    const std::string twice = Pass(once, charset, *mailer, MAIL_MODE_NONE);
    Check(Pass(twice, charset, *mailer, MAIL_MODE_NONE) == twice);
    if (mode == MAIL_MODE_NONE) {
        Check(twice == once);
    }
    return 0;
}
