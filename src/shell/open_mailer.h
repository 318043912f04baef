#pragma once
// The support mail: a "mailto:" address with a prepared subject and body, handed to the
// platform's URL opener.
#include <string>

#include "platform/text.h"

namespace bolubo {

class OpenMailer {
public:
    static constexpr engine::TextId TITLE = engine::TextId::MailTitle;
    static constexpr const char* NEW_LINE_STRING = "\n";
    static constexpr engine::TextId UNLOCK_ADRESS_START = engine::TextId::MailReplyAddressStart;
    static constexpr engine::TextId UNLOCK_ADRESS_END = engine::TextId::MailReplyAddressEnd;
    static constexpr engine::TextId CAUTION_STATEMENT = engine::TextId::MailCaution;

    // The support address in use (the deployment setting), set by OpenSupportMail.
    static inline std::string MAIL_ADRESS;

    // The mail's subject is TITLE + subtitle; announce is the prompt line of the body.
    static bool OpenSupportMail(const std::string& subtitle, const std::string& announce);
    // The "mailto:" text OpenSupportMail opens.
    static std::string SupportMailUrl(const std::string& subtitle, const std::string& announce);
    static std::string SupportMailBody(const std::string& address, const std::string& announce);
    // The address as the recipient of a "mailto:" link: percent-encoded around its "@".
    static std::string EscapeAddress(const std::string& address);
    // Percent-encoding of the UTF-8 text; spaces become "%20".
    static std::string EscapeStr(const std::string& text);
};

}  // namespace bolubo
