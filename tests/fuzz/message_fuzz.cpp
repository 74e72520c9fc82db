// Message file reader, writer and reply rules: any bytes must read, write and quote without
// crashing; reading what was written gives the same fields and the body with CR LF line ends,
// and writing that again gives the same bytes (Al-Mail16 excepted: it reads its own signature
// line back as an other line, so each pass adds one).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "core/app/header_fields.h"
#include "core/app/message_file.h"
#include "core/app/reply.h"
#include "core/mailers/mailer_factory.h"

namespace {

void Check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

tessora::HeaderFields FreshFields() {
    tessora::HeaderFields fields;
    fields.m_signatures.Add("A");
    fields.m_signatures.Add("b");
    fields.m_signatures.Select(0);
    return fields;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tessora;
    if (size == 0) {
        return 0;
    }
    static const DWORD kKinds[] = {MAILER_ALMAIL32, MAILER_DENSHIN8, MAILER_NORMAL,
                                   MAILER_ALMAIL16};
    auto mailer = CreateMailer(kKinds[data[0] & 3], MailerServices());
    mailer->m_nSignatureType = (data[0] >> 2) & 1;
    const std::string_view file(reinterpret_cast<const char*>(data) + 1, size - 1);

    HeaderFields first = FreshFields();
    const std::string body = ReadMessageFile(file, *mailer, false, first);
    const std::string written = ComposeMessageFile(first, *mailer, body, std::nullopt);

    HeaderFields second = FreshFields();
    const std::string body2 = ReadMessageFile(written, *mailer, false, second);
    Check(body2 == ToCrLf(body));
    Check(second.m_strTo == first.m_strTo && second.m_strSubject == first.m_strSubject &&
          second.m_strCc == first.m_strCc && second.m_strBcc == first.m_strBcc &&
          second.m_strFrom == first.m_strFrom && second.m_strReplyTo == first.m_strReplyTo);
    if (mailer->GetType() != MAILER_ALMAIL16) {
        Check(ComposeMessageFile(second, *mailer, body2, std::nullopt) == written);
    }

    const ReplySettings settings;
    PrepareReplyHeader(first, settings);
    const std::string_view mark = "> ";
    const std::string quoted = QuoteBody(body, mark);
    Check(quoted.size() >= body.size() + mark.size());
    return 0;
}
