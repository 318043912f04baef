/*
 * Builds a "mailto:" link for a support mail and gives it to OpenOrTell, which reports a failure
 * to the player. The body is put together as plain text and escaped once, as a whole, when the
 * link is made. Address, subject and body are each escaped before joining, so the only bare "?",
 * "&" and "=" are the link's own separators.
 */
#include "shell/open_mailer.h"

#include "platform/device.h"
#include "platform/url.h"
#include "rules/game_data.h"
#include "shell/open_or_tell.h"

namespace bolubo {
namespace {

// Compares ASCII ranges directly, so each byte of a multi-byte character fails the test and gets
// encoded.
bool IsUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
           c == '.' || c == '~';
}

}  // namespace

std::string OpenMailer::EscapeStr(const std::string& text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    // Read as unsigned: a byte such as 0xE3 gives the digits E and 3, while a negative char would
    // index kHex out of range.
    for (unsigned char c : text) {
        if (IsUnreserved(c)) {
            out += static_cast<char>(c);
        } else if (c == ' ') {
            out += "%20";
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0x0F];
        }
    }
    return out;
}

std::string OpenMailer::EscapeAddress(const std::string& address) {
    // The address is the link's recipient list: a "?", "&", "," or "%" in the setting must stay
    // part of the one address instead of adding headers or recipients. "@" keeps its meaning.
    std::string out;
    size_t from = 0;
    for (size_t at = address.find('@'); at != std::string::npos; at = address.find('@', from)) {
        out += EscapeStr(address.substr(from, at - from)) + "@";
        from = at + 1;
    }
    return out + EscapeStr(address.substr(from));
}

std::string OpenMailer::SupportMailBody(const std::string& address, const std::string& announce) {
    engine::DeviceServices& device = engine::Device();
    using engine::Tr;
    using enum engine::TextId;
    return Tr(UNLOCK_ADRESS_START) + address + Tr(UNLOCK_ADRESS_END) + announce + NEW_LINE_STRING + NEW_LINE_STRING +
           Tr(CAUTION_STATEMENT) + engine::TrFormat(MailCustomerLine, {std::to_string(GameData::User().UserId)}) +
           Tr(MailDeviceLabel) + device.Model() + "\n" + Tr(MailOsLabel) + device.OperatingSystem() + "\n" +
           Tr(MailVersionLabel) + device.VersionName() + "\n";
}

std::string OpenMailer::SupportMailUrl(const std::string& subtitle, const std::string& announce) {
    const std::string& address = GameData::Settings().supportMailAddress;
    const std::string subject = engine::Tr(TITLE) + subtitle;
    return "mailto:" + EscapeAddress(address) + "?subject=" + EscapeStr(subject) + "&body=" + EscapeStr(SupportMailBody(address, announce));
}

bool OpenMailer::OpenSupportMail(const std::string& subtitle, const std::string& announce) {
    MAIL_ADRESS = GameData::Settings().supportMailAddress;
    return OpenOrTell(SupportMailUrl(subtitle, announce));
}

}  // namespace bolubo
