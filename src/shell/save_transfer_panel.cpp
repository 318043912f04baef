/*
 * Drives one pop-up through two exchanges, handing out a save under a code and taking one in. Both
 * openers lay the pop-up out with Show and write its texts with Say, then SaveTransferClient
 * reports back through a success or a problem callback. m_busy is shared by both directions, so
 * one pending request holds off the other; a received save keeps it set until the player answers
 * the replace question. The callbacks hold an engine::Ref and test it before use, because the
 * panel may be gone when they run.
 */
#include "shell/save_transfer_panel.h"

#include <algorithm>
#include <iterator>

#include "online/leaderboard_connection.h"
#include "online/save_transfer_client.h"
#include "rules/game_data.h"
#include "shell/message_box_manager.h"
#include "shell/save_data.h"
#include "shell/scene_fade_manager.h"
#include "shell/shell_sound.h"

namespace bolubo {
namespace {

struct ProblemText {
    TransferProblem problem;
    engine::TextId text;
};

constexpr ProblemText kProblemTexts[] = {
    {TransferProblem::Network, engine::TextId::TransferErrorNetwork},
    {TransferProblem::WrongCode, engine::TextId::TransferErrorWrongCode},
    {TransferProblem::Expired, engine::TextId::TransferErrorExpired},
    {TransferProblem::Used, engine::TextId::TransferErrorUsed},
    {TransferProblem::TooManyGuesses, engine::TextId::TransferErrorTooMany},
    {TransferProblem::TooLarge, engine::TextId::TransferErrorTooLarge},
    {TransferProblem::Other, engine::TextId::TransferErrorOther},
};

// Looks the problem up by value, so the order of the table is free; a problem without a row there
// gets the text of Other.
std::string TextOf(TransferProblem problem) {
    const auto* found = std::find_if(std::begin(kProblemTexts), std::end(kProblemTexts),
                                     [&](const ProblemText& p) { return p.problem == problem; });
    return engine::Tr(found == std::end(kProblemTexts) ? engine::TextId::TransferErrorOther : found->text);
}

}  // namespace

void SaveTransferPanel::Update() { LeaderboardConnection::Service().Pump(); }

std::string SaveTransferPanel::Grouped(const std::string& code) {
    // Only a ten-character code is split, five and five; any other length comes back unchanged,
    // which also keeps substr(5) within range.
    if (code.size() != 10) return code;
    return code.substr(0, 5) + "-" + code.substr(5);
}

void SaveTransferPanel::Show(engine::TextId title, bool codeEntry) {
    if (engine::GameObject* root = m_root.get()) root->SetActive(true);
    if (engine::Text* t = m_title.get()) t->text = engine::Tr(title);
    if (engine::GameObject* field = m_codeField.get()) field->SetActive(codeEntry);
    if (engine::GameObject* button = m_receiveButton.get()) button->SetActive(codeEntry);
}

// The code defaults to empty, so every message given without one also wipes a code shown earlier.
void SaveTransferPanel::Say(const std::string& text, const std::string& code) {
    if (engine::Text* t = m_message.get()) t->text = text;
    if (engine::Text* t = m_code.get()) t->text = code;
}

void SaveTransferPanel::OpenGive() {
    shell_sound::PlayButtonSE();
    Show(engine::TextId::TransferGiveTitle, false);
    // Show has already run, so opening during a pending request still switches the title and
    // fields, but keeps the current message and sends nothing.
    if (m_busy) return;
    m_busy = true;
    Say(engine::Tr(engine::TextId::TransferWorking));
    engine::Ref<SaveTransferPanel> self(this);
    SaveTransferClient::Give(
        [self](const engine::SaveTransferCode& code) {
            SaveTransferPanel* panel = self.get();
            if (!panel) return;
            panel->m_busy = false;
            // Rounds up to whole minutes: 600 seconds give 659 / 60 = 10, while 601 give 660 / 60
            // = 11.
            const int minutes = (code.expiresInSeconds + 59) / 60;
            panel->Say(engine::TrFormat(engine::TextId::TransferCodeShown, {std::to_string(minutes)}), Grouped(code.code));
        },
        [self](TransferProblem problem) {
            if (SaveTransferPanel* panel = self.get()) {
                panel->m_busy = false;
                panel->Say(TextOf(problem));
            }
        },
        engine::Ref<engine::Object>(this));
}

void SaveTransferPanel::OpenReceive() {
    shell_sound::PlayButtonSE();
    Show(engine::TextId::TransferReceiveTitle, true);
    if (!m_busy) Say(engine::Tr(engine::TextId::TransferReceivePrompt));
}

void SaveTransferPanel::OnReceiveButton() {
    shell_sound::PlayButtonSE();
    engine::InputField* input = m_codeInput.get();
    // A pending give blocks this as well, since both directions share the flag.
    if (m_busy || !input) return;
    m_busy = true;
    Say(engine::Tr(engine::TextId::TransferWorking));
    engine::Ref<SaveTransferPanel> self(this);
    SaveTransferClient::Receive(
        input->text,
        [self](const engine::SaveEntries& save) {
            // Unlike the problem callback, this leaves m_busy set; the answer to the question
            // asked in TakeReceived clears it.
            if (SaveTransferPanel* panel = self.get()) panel->TakeReceived(save);
        },
        [self](TransferProblem problem) {
            if (SaveTransferPanel* panel = self.get()) {
                panel->m_busy = false;
                panel->Say(TextOf(problem));
            }
        },
        engine::Ref<engine::Object>(this));
}

// The service has let go of the save, so it is asked about even when the panel was closed.
void SaveTransferPanel::TakeReceived(const std::vector<std::pair<std::string, std::string>>& save) {
    MessageBoxManager* box = MessageBoxManager::Create();
    if (!box) return;
    engine::Ref<SaveTransferPanel> self(this);
    // The yes handler captures the save by copy, because the parameter is only a reference and the
    // answer can come after this method has returned.
    box->Initialize_YesNo(
        engine::Tr(engine::TextId::TransferReplaceAsk),
        [self, save] {
            // Three outcomes: nothing when the replacement failed, an empty name when there was no
            // old file to keep, otherwise the name it is kept under. This needs no panel, so the
            // replacement goes ahead even if the panel is gone.
            const std::optional<std::string> kept = SaveData::ReplaceKeepingFile(save);
            if (SaveTransferPanel* panel = self.get()) panel->m_busy = false;
            if (!kept) return;  // the save's own failure dialog says why; nothing was replaced
            MessageBoxManager* done = MessageBoxManager::Create();
            // Captures nothing, so it can run without the panel; it is called at once when no
            // closing dialog can be made.
            auto restart = [] { SceneFadeManager::Load(GameData::Scene_DataCheck, GameData::FadeSpeed); };
            if (!done) return restart();
            done->Initialize_OK(kept->empty() ? engine::Tr(engine::TextId::TransferReplacedFresh)
                                              : engine::TrFormat(engine::TextId::TransferReplaced, {*kept}),
                                restart);
        },
        [self] {
            // Declining drops the received copy and leaves the store untouched.
            if (SaveTransferPanel* panel = self.get()) {
                panel->m_busy = false;
                panel->Say(engine::Tr(engine::TextId::TransferReceivePrompt));
            }
        });
}

void SaveTransferPanel::Close() {
    shell_sound::PlayButtonSE();
    // Only hides the pop-up: a pending request goes on, m_busy keeps its value, and the answer is
    // still written to the hidden texts.
    if (engine::GameObject* root = m_root.get()) root->SetActive(false);
}

}  // namespace bolubo
