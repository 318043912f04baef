// The checks an uploaded round passes before it is played, and the run-length text it comes in.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "replay_verifier.h"
#include "rules/field_data.h"
#include "shell/round_replay.h"

namespace bolubo::leaderboard::test {
namespace {

// Six frames that fall into runs of three, two and one, which the tests below look for in the
// text. The pointer coordinates are exact in binary, so they print as written here and compare
// equal after decoding.
RoundReplay ShippedRound() {
    RoundReplay r;
    r.seed = 77;
    engine::InputFrame idle, down;
    down.pointerDown = true;
    down.pointer = {540.25f, 700.5f};
    r.frames = {idle, idle, idle, down, down, idle};
    return r;
}

TEST(RoundReplayText, RepeatedFramesAreOneRunAndTheTextDecodesToTheSameRound) {
    const RoundReplay r = ShippedRound();
    const std::string text = EncodeRoundReplay(r);
    // A run's line starts with how many frames it stands for, so the three idle frames give 3 and
    // the two pressed ones give 2, followed by the pointer's state and position.
    EXPECT_NE(text.find("\n3 0 0 0 0 0 1\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\n2 1 540.25 700.5 0 0 1\n"), std::string::npos) << text;
    std::string error;
    const auto back = DecodeRoundReplay(text, 100, error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(*back, r);
}

// The border line as a round leaves it after `moves` of its moves on a field `width` wide.
float MovedBorderLine(int width, int moves) {
    // The width is a static of FieldData, so the line is copied out before ResetStatics and the
    // tests that follow do not inherit this field.
    FieldData::FIELD_WIDTH = width;
    FieldData::ChangeFieldData();
    const float y = FieldData::DEF_BODER_LINE + FieldData::POIN_INTERVAL_Y * static_cast<float>(moves);
    FieldData::ResetStatics();
    return y;
}

TEST(RoundReplayText, ABorderLineAnEarlierRoundMovedComesBackExactlyAndTheStartLineIsNotWritten) {
    EXPECT_EQ(EncodeRoundReplay(ShippedRound()).find("border"), std::string::npos);
    // Only the border line comes from these widths; the round keeps its own. A line moved on a
    // field of another width must therefore decode too, for one to three moves.
    for (auto [width, moves] : {std::pair{9, 1}, {9, 3}, {12, 2}, {8, 3}}) {
        RoundReplay r = ShippedRound();
        r.borderLineY = MovedBorderLine(width, moves);
        const std::string text = EncodeRoundReplay(r);
        EXPECT_NE(text.find("\"border\":"), std::string::npos) << text;
        std::string error;
        const auto back = DecodeRoundReplay(text, 100, error);
        ASSERT_TRUE(back) << width << " wide, " << moves << " moves: " << error;
        // Plain equality on floats is intended: the text has to bring back the very same value,
        // not one close to it.
        EXPECT_EQ(back->borderLineY, r.borderLineY) << width << " wide, " << moves << " moves";
    }
}

TEST(ReplayPrecheck, EachFaultOfTheRoundHasItsOwnCode) {
    struct Case {
        const char* what;
        std::string text;
        int status;
        const char* code;
    };
    // Changes one thing in a good round and encodes it, so each refusal below can be traced to
    // that single change. The encoder writes the faulty values as they are; refusing them is left
    // to the precheck.
    auto with = [](auto change) {
        RoundReplay r = ShippedRound();
        change(r);
        return EncodeRoundReplay(r);
    };
    const std::string good = EncodeRoundReplay(ShippedRound());
    // The good text already holds its 3 + 2 + 1 = 6 frames, so one more run makes 7, more than the
    // header announces.
    std::string tooManyRuns = good + "1 0 0 0 0 0 1\n";
    std::string badPointer = good;
    // Done on the text, since the point is what the decoder does with a number it must not accept.
    // The 6 is the length of "540.25".
    badPointer.replace(badPointer.find("540.25"), 6, "nan");
    const Case cases[] = {
        {"another simulation", with([](RoundReplay& r) { r.simulation = kSimulationVersion + 1; }), 422, "wrong_simulation_version"},
        {"a later level", with([](RoundReplay& r) { r.level = 4; }), 422, "not_a_fresh_round"},
        {"a score carried in", with([](RoundReplay& r) { r.score = 100; }), 422, "not_a_fresh_round"},
        {"single poins", with([](RoundReplay& r) { r.throwType = THROW_TYPE::ONE; }), 422, "not_shipped_settings"},
        {"flick input", with([](RoundReplay& r) { r.inputType = INPUT_TYPE::FLICK; }), 422, "not_shipped_settings"},
        {"a wider field", with([](RoundReplay& r) { r.width = 12; }), 422, "not_shipped_settings"},
        {"no advertisements", with([](RoundReplay& r) { r.ads = false; }), 422, "not_shipped_settings"},
        {"frames past the bound", with([](RoundReplay& r) { r.frames.resize(101); }), 413, "replay_too_long"},
        {"runs past the header", tooManyRuns, 400, "invalid_replay"},
        {"a pointer that is not a number", badPointer, 400, "invalid_replay"},
        {"not a replay", "hello", 400, "invalid_replay"},
        {"a border line above the start", with([](RoundReplay& r) { r.borderLineY = 9.0f; }), 400, "invalid_replay"},
        {"a border line between rows", with([](RoundReplay& r) { r.borderLineY = MovedBorderLine(9, 1) + 0.01f; }), 400,
         "invalid_replay"},
        {"a border line four rows down", with([](RoundReplay& r) { r.borderLineY = MovedBorderLine(9, 4); }), 400,
         "invalid_replay"},
    };
    // The bound passed is 100 frames, which the case with 101 just exceeds. ASSERT_TRUE has to
    // come first because the lines after it dereference the refusal.
    for (const Case& c : cases) {
        std::string canonical;
        const auto refused = PrecheckReplay(c.text, 100, canonical);
        ASSERT_TRUE(refused) << c.what;
        EXPECT_EQ(refused->status, c.status) << c.what;
        EXPECT_EQ(refused->code, c.code) << c.what << ": " << refused->message;
    }
    std::string canonical;
    EXPECT_FALSE(PrecheckReplay(good, 100, canonical));
    // Text straight from the encoder is already canonical, so the precheck hands it back
    // unchanged.
    EXPECT_EQ(canonical, good);
}

TEST(ReplayPrecheck, SpellingsOfOneRoundShareOneCanonicalTextAndDigest) {
    const std::string good = EncodeRoundReplay(ShippedRound());
    std::string split = good;  // the first run of three written as one and two, with an empty line
    // The searched text is 15 characters long with both line breaks. One and two frames still add
    // up to three, so the frame total stays right and only the spelling differs.
    split.replace(split.find("\n3 0 0 0 0 0 1\n"), 15, "\n1 0 0 0 0 0 1\n\n2 0 0 0 0 0 1\n");
    std::string a, b;
    ASSERT_FALSE(PrecheckReplay(good, 100, a));
    ASSERT_FALSE(PrecheckReplay(split, 100, b));
    // The digest is taken from the canonical texts, not from the uploads; that is what lets two
    // spellings of one round count as the same replay.
    EXPECT_EQ(ReplayDigest(a), ReplayDigest(b));
}

TEST(ReplaySummary, OnlyGameOverAtTheClaimedScoreIsAccepted) {
    EXPECT_TRUE(JudgeSummary(R"({"state":"OVER","score":500})", 500).accepted);
    // One point of difference is enough to refuse the claim, even though the round did end.
    EXPECT_EQ(JudgeSummary(R"({"state":"OVER","score":500})", 501).code, "score_mismatch");
    EXPECT_EQ(JudgeSummary(R"({"state":"PLAY","score":500})", 500).code, "not_game_over");
    EXPECT_EQ(JudgeSummary("", 500).code, "replay_not_verified");
}

}  // namespace
}  // namespace bolubo::leaderboard::test
