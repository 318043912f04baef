/*
 * Tries a link with the platform's opener and, on failure, explains it in the log and in an OK
 * dialog.
 */
#include "shell/open_or_tell.h"

#include "platform/log.h"
#include "platform/share.h"
#include "platform/text.h"
#include "platform/url.h"
#include "shell/message_box_manager.h"

namespace bolubo {
namespace {

void Tell(std::string text, const std::string& missingHelper) {
    if (!missingHelper.empty()) text += "\n" + engine::TrFormat(engine::TextId::HelperMissing, {missingHelper});
    engine::LogWarning(text);
    // Create gives null when the dialog template is missing; the warning logged above still
    // carries the text then.
    if (MessageBoxManager* box = MessageBoxManager::Create()) box->Initialize_OK(text, nullptr);
}

}  // namespace

bool OpenOrTell(const std::string& url) {
    engine::UrlOpener& opener = engine::Urls();
    if (opener.Open(url)) return true;
    Tell(engine::TrFormat(engine::TextId::OpenFailed, {url}), opener.MissingHelper());
    return false;
}

void TellShareNotCopied() { Tell(engine::Tr(engine::TextId::ShareNotCopied), engine::Shares().MissingHelper()); }

}  // namespace bolubo
