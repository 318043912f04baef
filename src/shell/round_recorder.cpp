/*
 * Holds one recording in static state rather than in the component, so it outlives the scene when
 * a round is continued. Attach begins or continues it, AddThisFrame appends the input, and
 * KeepBest writes it to a file under its score. BestFor returns that text only when asked for the
 * same score.
 */
#include "shell/round_recorder.h"

#include <charconv>
#include <climits>
#include <exception>

#include "platform/bounded_file.h"
#include "platform/input.h"
#include "platform/log.h"
#include "rules/field_data.h"
#include "rules/game_data.h"
#include "shell/replace_file.h"
#include "shell/save_data.h"

namespace bolubo {
namespace {

constexpr std::string_view kFileMagic = "bolubo-best-round ";
constexpr size_t kMaxKeptBytes = 64u << 20;

struct RecordingState {
    std::optional<RoundReplay> replay;
    long long lastFrame = -1;  // the engine frame whose input was added last
    bool overlong = false;
};

RecordingState& State() {
    static RecordingState s;
    return s;
}

std::string KeptPath() { return SaveData::GetActivityFileDir() + RoundRecorder::FileName; }

}  // namespace

void RoundRecorder::Attach(engine::Scene& scene) {
    RecordingState& s = State();
    if (GameData::ModeType != MODE_TYPE::SCORE_ATTACK) {
        s = {};
        return;
    }
    // A continued round keeps its recording and the generator's state; without a recording to go
    // on with, it is treated as new.
    if (!(GameData::RetryAdsFlg && s.replay)) {
        s = {};
        RoundReplay r;
        r.seed = engine::Random::seed();
        engine::Random::Seed(r.seed);  // the replay names the seed; the generator starts from it
        r.throwType = GameData::ThrowType;
        r.inputType = GameData::InputType;
        r.width = FieldData::FIELD_WIDTH;
        r.ads = GameData::AdsFlg;
        r.level = GameData::DebugLevelFlg ? GameData::User().StartUserLevel : 0;
        r.score = 0;
        r.borderLineY = FieldData::BORDER_LINE_Y;
        r.before = engine::Input::current();
        s.replay = std::move(r);
    }
    engine::GameObject::Create("RoundRecorder", &scene)->AddComponent<RoundRecorder>();
}

void RoundRecorder::AddThisFrame() {
    RecordingState& s = State();
    const long long frame = engine::Time::frameCount();
    // Update and KeepBest may both come here in one frame; whichever is first adds the input, and
    // the other finds the frame number already taken.
    if (!s.replay || s.lastFrame == frame) return;
    s.lastFrame = frame;
    // The limit is 648000 frames. Past it the recording is marked rather than cut short, and
    // KeepBest refuses it, since a replay without its last frames would not reach the score.
    if (s.replay->frames.size() >= kMaxRoundFrames) {
        s.overlong = true;
        return;
    }
    s.replay->frames.push_back(engine::Input::current());
}

void RoundRecorder::Update() { AddThisFrame(); }

void RoundRecorder::OnDestroy() {
    // Attach takes its seed from the generator, so without a new one here the next round would
    // start from the same seed again.
    engine::Random::Seed(static_cast<uint32_t>(engine::Random::Range(0, INT_MAX)));
}

bool RoundRecorder::KeepBest(int score) {
    // The score may be kept before this frame's Update has run; the replay needs this frame's
    // input too.
    AddThisFrame();
    const RecordingState& s = State();
    if (!s.replay || s.overlong) return false;
    try {
        ReplaceFileAtomically(SaveData::GetActivityFileDir(), KeptPath(),
                              std::string(kFileMagic) + std::to_string(score) + "\n" + EncodeRoundReplay(*s.replay));
        return true;
    } catch (const std::exception& e) {
        engine::LogError(std::string("ハイスコアのリプレイを保存できませんでした: ") + e.what());
        return false;
    }
}

std::optional<std::string> RoundRecorder::BestFor(int score) {
    const engine::FileReadResult file = engine::ReadBoundedRegularFile(KeptPath(), kMaxKeptBytes);
    if (!file.ok()) return std::nullopt;
    std::string_view text = file.bytes;
    if (text.substr(0, kFileMagic.size()) != kFileMagic) return std::nullopt;
    text.remove_prefix(kFileMagic.size());
    const size_t eol = text.find('\n');
    if (eol == std::string_view::npos) return std::nullopt;
    int kept = -1;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + eol, kept);
    // The digits must fill the whole rest of the line and equal the score asked for, so a file
    // left from another high score gives nothing.
    if (ec != std::errc() || end != text.data() + eol || kept != score) return std::nullopt;
    return std::string(text.substr(eol + 1));
}

const std::optional<RoundReplay>& RoundRecorder::Recording() { return State().replay; }

void RoundRecorder::Forget() { State() = {}; }

}  // namespace bolubo
