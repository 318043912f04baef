// Sharing the result: the messages per mode and level, the picture file, the share-sheet
// requests of the round and of ShareButton, and the desktop share sheet's helpers.
#include <gtest/gtest.h>

#include <cairo/cairo.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>

#include "online/ads_fixture.h"
#include "online/result_share.h"
#include "online/share_button.h"
#include "platform/internal/engine.h"
#include "platform/services/share_desktop.h"
#include "platform/share.h"
#include "platform/text.h"
#include "shell/message_box_manager.h"

using namespace adstest;
using bolubo::GameData;
using bolubo::MODE_TYPE;
using bolubo::ResultShare;

namespace {

const std::string kStore = "https://store.example/bolubo";

// levelIndex counts from 0 while the message counts from 1, so index 198 is written as Level199.
struct MessageCase {
    MODE_TYPE mode;
    int levelIndex;
    int score;
    std::string text;  // before the line feed and the store address
};

// Score attack writes the score and the other modes write the level, so the 5 in their rows must
// not show up in the text. Index 199 is the last level and changes the wording in each mode; 198
// is the nearest index that must not.
TEST(ShareMessage, FollowsTheModeAndWhetherTheLastLevelWasReached) {
    const std::vector<MessageCase> cases = {
        {MODE_TYPE::SCORE_ATTACK, 10, 12345, "Bolubo Puzzleで「 12345 点 」取りました！"},
        {MODE_TYPE::SCORE_ATTACK, 198, 777, "Bolubo Puzzleで「 777 点 」取りました！"},
        {MODE_TYPE::SCORE_ATTACK, 199, 1000000, "Bolubo Puzzleで神と戦い「 1000000 点 」取りました！"},
        {MODE_TYPE::NORMAL, 198, 5, "Bolubo Puzzle\tNormalModeで「 Level199 」に到達しました！"},
        {MODE_TYPE::NORMAL, 199, 5, "Bolubo Puzzle\tNormalModeで「 Level200 」に到達し、神と戦いました！"},
        {MODE_TYPE::EXPERT, 198, 5, "Bolubo Puzzle\tExpertModeで「 Level199 」に到達しました！"},
        {MODE_TYPE::EXPERT, 199, 5, "Bolubo Puzzle\tExpertModeで「 Level200 」に到達し、神と戦いました！"},
        {MODE_TYPE::NORMAL, 0, 5, "Bolubo Puzzle\tNormalModeで「 Level1 」に到達しました！"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ResultShare::ShareMessage(c.mode, c.levelIndex, c.score, kStore), c.text + "\n" + kStore)
            << bolubo::ToString(c.mode) << " level index " << c.levelIndex;
}

// GetShareMessage() takes no arguments and reads global game state, so the state is reset before
// and after to keep this test apart from its neighbours. UserLevel 41 is an index and comes out as
// Level42.
TEST(ShareMessage, ReadsTheCurrentModeLevelScoreAndStorePage) {
    GameData::ResetStatics();
    GameData::ModeType = MODE_TYPE::EXPERT;
    GameData::User().UserLevel = 41;
    EXPECT_EQ(ResultShare::GetShareMessage(),
              "Bolubo Puzzle\tExpertModeで「 Level42 」に到達しました！\n" + GameData::StoreUrl());
    GameData::ModeType = MODE_TYPE::SCORE_ATTACK;
    GameData::User().scoreData.SetScore(9);
    EXPECT_EQ(ResultShare::GetShareMessage(), "Bolubo Puzzleで「 9 点 」取りました！\n" + GameData::StoreUrl());
    GameData::ResetStatics();
}

TEST(ShareMessage, LinksTheShareAddressOrElseTheReviewPage) {
    struct Case {
        const char* what;
        std::string reviewUrl, shareUrl;  // empty: as shipped
        std::string linked;               // empty: the shipped review page
    };
    const Case cases[] = {
        {"as shipped: the review page", "", "", ""},
        {"a share address of its own", "", "https://share.example/bolubo", "https://share.example/bolubo"},
        {"no share address: the deployed review page", "https://review.example/app", "", "https://review.example/app"},
        {"both set: the share address", "https://review.example/app", "https://share.example/x", "https://share.example/x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameData::ResetStatics();
        // Read after the reset and before the settings are changed, so it holds the shipped
        // address in each case.
        const std::string shippedReview = GameData::StoreUrl();
        if (!c.reviewUrl.empty()) GameData::Settings().reviewUrlAndroid = c.reviewUrl;
        if (!c.shareUrl.empty()) GameData::Settings().shareUrl = c.shareUrl;
        GameData::ModeType = MODE_TYPE::SCORE_ATTACK;
        GameData::User().scoreData.SetScore(9);
        const std::string linked = c.linked.empty() ? shippedReview : c.linked;
        EXPECT_EQ(ResultShare::GetShareMessage(), "Bolubo Puzzleで「 9 点 」取りました！\n" + linked);
    }
    GameData::ResetStatics();
}

// Binary mode keeps the bytes as they are, which the picture comparison needs. A file that cannot
// be opened gives an empty string and no error.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Width and height of a PNG that decodes, or {0, 0}.
std::pair<int, int> DecodedSize(const std::string& path) {
    // Cairo returns a surface object on failure too, never null, with the error in its status. So
    // the status decides whether the size is read, and the surface is destroyed on both paths.
    cairo_surface_t* s = cairo_image_surface_create_from_png(path.c_str());
    std::pair<int, int> size{0, 0};
    if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) size = {cairo_image_surface_get_width(s), cairo_image_surface_get_height(s)};
    cairo_surface_destroy(s);
    return size;
}

class RoundShareTest : public AdsGame {
protected:
    void SetUp() override { Start("always", true); }
    // This is the backend's own list, not a copy, so it grows as the test goes on. Take a
    // reference to an entry after the last share, because growth can move the entries of a vector.
    const std::vector<engine::ShareRequest>& shared() const { return backend.share.shared; }
    std::string ImagePath() const { return (filesDir_ / "cache" / "shared img.png").string(); }
};

TEST_F(RoundShareTest, ResultPopUpSharesTheMessageWithThePictureAfterOneFrame) {
    GameData::ModeType = MODE_TYPE::NORMAL;
    GameData::User().UserLevel = 198;
    round().OnClickShareButton();
    EXPECT_EQ(backend.audio.Effects().back(), "PoinHitSE");
    EXPECT_TRUE(shared().empty()) << "the picture is written on the next frame";
    backend.Step();
    ASSERT_EQ(shared().size(), 1u);
    const auto& r = shared()[0];
    EXPECT_EQ(r.subject, "Bolubo Puzzle");
    EXPECT_EQ(r.text, "Bolubo Puzzle\tNormalModeで「 Level199 」に到達しました！\n" + GameData::StoreUrl());
    EXPECT_EQ(r.imagePath, ImagePath());
    EXPECT_EQ(DecodedSize(r.imagePath), std::make_pair(1200, 630));
}

TEST_F(RoundShareTest, AShareThatCannotCopyItsMessageIsToldOnScreen) {
    class NoClipboard final : public engine::ShareSheet {
    public:
        bool Share(const engine::ShareRequest&) override { return false; }
        bool CaptureScreen(const std::string&) override { return false; }
        std::string MissingHelper() const override { return "xclip / xsel"; }
    } sheet;
    engine::SetShareSheet(&sheet);
    round().OnClickShareButton();
    backend.Step();
    backend.Step();
    std::vector<std::string> shown;
    for (engine::GameObject* g : engine::Runtime::AllObjects())
        if (auto* box = g->GetComponent<bolubo::MessageBoxManager>()) shown.push_back(box->Message());
    // The local sheet dies with this test, so the backend's sheet is put back before the
    // assertions, which can leave the function early.
    engine::SetShareSheet(&backend.share);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find(engine::Tr(engine::TextId::ShareNotCopied)), std::string::npos) << shown[0];
    EXPECT_NE(shown[0].find("xclip / xsel"), std::string::npos) << shown[0];
}

TEST_F(RoundShareTest, TwoSharesInARowOverwriteTheSameFile) {
    auto* button = engine::GameObject::Create("ShareButton")->AddComponent<bolubo::ShareButton>();
    GameData::User().scoreData.SetScore(1);
    button->ClickShareButton();
    backend.Step();
    // Both shares write to the same path, so the first picture has to be read before the second
    // click replaces it.
    const std::string first = ReadFile(ImagePath());
    GameData::User().scoreData.SetScore(987654);
    button->ClickShareButton();
    backend.Step();
    ASSERT_EQ(shared().size(), 2u);
    EXPECT_EQ(shared()[0].imagePath, shared()[1].imagePath);
    const std::string second = ReadFile(ImagePath());
    EXPECT_NE(first, second) << "the score drawn on the picture changed";
    EXPECT_EQ(DecodedSize(ImagePath()), std::make_pair(1200, 630));
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(filesDir_ / "cache")) files += entry.is_regular_file();
    EXPECT_EQ(files, 1);
}

TEST_F(RoundShareTest, ShareButtonSharesTheScoreOrAScreenshot) {
    auto* button = engine::GameObject::Create("ShareButton")->AddComponent<bolubo::ShareButton>();
    GameData::User().scoreData.SetScore(12345);
    button->ClickShareButton();
    EXPECT_EQ(button->shareMessage, "あなたのスコアは12345です！！");
    backend.Step();
    ASSERT_EQ(shared().size(), 1u);
    EXPECT_EQ(shared()[0].subject, "Subject goes here");
    EXPECT_EQ(shared()[0].text, "あなたのスコアは12345です！！");
    EXPECT_FALSE(shared()[0].onResult) << "the picture share asks for no result";

    button->ClickScreenShotShareButton();
    EXPECT_EQ(button->shareMessage, "スクリーンショット！！");
    EXPECT_EQ(shared().size(), 1u) << "waits for the frame to be drawn";
    backend.Step();
    ASSERT_EQ(shared().size(), 2u);
    const auto& shot = shared()[1];
    EXPECT_EQ(shot.text, "スクリーンショット！！");
    EXPECT_EQ(shot.imagePath, ImagePath());
    EXPECT_EQ(DecodedSize(shot.imagePath), std::make_pair(1, 1)) << "the headless screen's picture";
    ASSERT_TRUE(shot.onResult);
    // The test plays the sheet's part and calls the callback itself. ShareButton's handler writes
    // both values to the log.
    shot.onResult("Completed", "xclip");
    EXPECT_TRUE(engine::Log::Contains("Share result: Completed, selected app: xclip"));
}

// The file has to take the name before a cache folder exists, because an ofstream opened on a
// folder fails without a word and the picture would then be written. The share itself goes ahead
// with an empty imagePath.
TEST_F(RoundShareTest, PictureThatCannotBeWrittenLeavesTheTextShare) {
    // The cache folder's place is taken by a file, so no picture can be written there.
    std::ofstream(filesDir_ / "cache") << "not a folder";
    round().OnClickShareButton();
    backend.Step();
    ASSERT_EQ(shared().size(), 1u);
    EXPECT_TRUE(shared()[0].imagePath.empty());
    EXPECT_FALSE(shared()[0].text.empty());
}

TEST(SharePicture, UnknownPictureIsRefused) {
    const auto path = std::filesystem::temp_directory_path() / ("bolubo_pic_" + std::to_string(::getpid()) + ".png");
    EXPECT_FALSE(engine::WriteSharePicture("UI/Share/Nothing", "", path.string()));
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_FALSE(engine::WriteSharePicture("UI/Share/ShareImg", "", "/nonexistent-dir/x.png"));
}

// The desktop sheet with stand-in helpers on PATH that record what they were given.
class DesktopShareTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetConsoleEnabled(false);
        engine::Log::ClearRecent();
        dir_ = std::filesystem::temp_directory_path() / ("bolubo_share_" + std::to_string(::getpid()));
        // The process id is the same for each test in a run, so they use the same folder one after
        // another and it has to be emptied first.
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_ / "bin");
        std::filesystem::create_directories(dir_ / "pics");
        // The old values have to be saved before the setenv calls below, or TearDown() would put
        // the test's own values back.
        Save("PATH", path_);
        Save("DISPLAY", display_);
        Save("WAYLAND_DISPLAY", wayland_);
        ::setenv("PATH", (dir_ / "bin").c_str(), 1);
        ::unsetenv("WAYLAND_DISPLAY");
        ::setenv("DISPLAY", ":99", 1);
        picture_ = (dir_ / "pics" / "shared img.png").string();
        std::ofstream(picture_) << "png";
    }
    void TearDown() override {
        Restore("PATH", path_);
        Restore("DISPLAY", display_);
        Restore("WAYLAND_DISPLAY", wayland_);
        std::filesystem::remove_all(dir_);
    }
    // An unset variable is kept as nullopt, apart from one set to an empty string, so Restore()
    // can unset it again. The value is copied because a later setenv may invalidate the pointer
    // from getenv.
    static void Save(const char* name, std::optional<std::string>& slot) {
        const char* v = std::getenv(name);
        slot = v ? std::optional<std::string>(v) : std::nullopt;
    }
    static void Restore(const char* name, const std::optional<std::string>& slot) {
        if (slot) ::setenv(name, slot->c_str(), 1);
        else ::unsetenv(name);
    }
    // PATH holds nothing but this bin folder, so a body may use shell built-ins such as printf but
    // must name other programs in full, as in /bin/cat. The stream is a temporary and closes at
    // the end of its statement, so the script is complete before it gets its permissions and is
    // run.
    void Helper(const char* name, const std::string& body) {
        const auto p = dir_ / "bin" / name;
        std::ofstream(p) << "#!/bin/sh\n" << body << "\n";
        std::filesystem::permissions(p, std::filesystem::perms::owner_all);
    }
    std::string WaitForFile(const std::filesystem::path& p) {
        // Waits at most 200 times 10 ms, about two seconds. The shell creates the file before
        // printf fills it, so a short extra pause follows; a file that never comes is read as an
        // empty string.
        for (int i = 0; i < 200 && !std::filesystem::exists(p); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return ReadFile(p.string());
    }

    std::filesystem::path dir_;
    std::string picture_;
    std::optional<std::string> path_, display_, wayland_;
};

TEST_F(DesktopShareTest, CopiesTheTextAndOpensThePicturesFolderWithoutAShell) {
    // printf puts one argument on each line, so the expected args file also proves that there were
    // exactly two. cat then stores standard input, which is how the text has to arrive.
    Helper("xclip", "printf '%s\\n' \"$@\" > \"" + (dir_ / "xclip.args").string() + "\"\n/bin/cat > \"" +
                        (dir_ / "clip.txt").string() + "\"");
    Helper("xdg-open", "printf '%s' \"$1\" > \"" + (dir_ / "opened.txt").string() + "\"");
    auto sheet = engine::MakeDesktopShareSheet({});
    std::string result, target;
    // A shell given this text would run touch and create the file pwned. The quotes, the pipe sign
    // and the line feed must also come through unchanged in clip.txt.
    const std::string text = "score $(touch " + (dir_ / "pwned").string() + ") `id` ; | & \"quoted\"\n" + kStore;
    // The results are read right after the call, so the sheet has to run the callback before
    // Share() returns.
    EXPECT_TRUE(sheet->Share({"Bolubo Puzzle", text, picture_, [&](const std::string& r, const std::string& t) {
                                  result = r;
                                  target = t;
                              }}));
    EXPECT_EQ(result, "Completed");
    EXPECT_EQ(target, "xclip + folder");
    EXPECT_EQ(ReadFile((dir_ / "clip.txt").string()), text);
    EXPECT_EQ(ReadFile((dir_ / "xclip.args").string()), "-selection\nclipboard\n");
    // Opening the folder need not be finished when Share() returns, so this file is waited for,
    // while the clipboard files are read straight away.
    EXPECT_EQ(WaitForFile(dir_ / "opened.txt"), (dir_ / "pics").string());
    EXPECT_FALSE(std::filesystem::exists(dir_ / "pwned")) << "the text never reached a shell";
}

TEST_F(DesktopShareTest, FallsBackToTheNextClipboardHelper) {
    // This xclip is found and runs but ends with status 1, so the sheet has to judge it by its
    // exit status and not by its presence.
    Helper("xclip", "exit 1");
    Helper("xsel", "/bin/cat > \"" + (dir_ / "clip.txt").string() + "\"");
    auto sheet = engine::MakeDesktopShareSheet({});
    std::string target;
    EXPECT_TRUE(sheet->Share({"subject", "hello", "", [&](const std::string&, const std::string& t) { target = t; }}));
    EXPECT_EQ(target, "xsel");
    EXPECT_EQ(ReadFile((dir_ / "clip.txt").string()), "hello");
}

TEST_F(DesktopShareTest, ReportsClearlyWhenNoHelperIsThere) {
    // No Helper() call has been made, so the bin folder is empty and PATH leads nowhere else. The
    // callback must still run, with Failed and none.
    auto sheet = engine::MakeDesktopShareSheet({});
    std::string result, target;
    EXPECT_FALSE(sheet->Share({"s", "hello", picture_, [&](const std::string& r, const std::string& t) {
                                   result = r;
                                   target = t;
                               }}));
    EXPECT_EQ(result, "Failed");
    EXPECT_EQ(target, "none");
    EXPECT_TRUE(engine::Log::Contains("no clipboard helper found"));
    EXPECT_TRUE(engine::Log::Contains("xdg-open not found"));
    EXPECT_TRUE(engine::Log::Contains("hello")) << "the message is still there to copy by hand";
    // What the player is told is missing.
    const std::string missing = sheet->MissingHelper();
    EXPECT_NE(missing.find("xclip"), std::string::npos) << missing;
    EXPECT_NE(missing.find("xdg-open"), std::string::npos) << missing;
}

TEST_F(DesktopShareTest, ScreenCaptureNeedsAWindow) {
    // An empty function stands for a desktop without a window to capture; with a function the
    // sheet passes the path on and returns its answer.
    auto without = engine::MakeDesktopShareSheet({});
    EXPECT_FALSE(without->CaptureScreen(picture_));
    std::string asked;
    auto with = engine::MakeDesktopShareSheet([&](const std::string& p) {
        asked = p;
        return true;
    });
    EXPECT_TRUE(with->CaptureScreen(picture_));
    EXPECT_EQ(asked, picture_);
}

}  // namespace
