// Escaping of the support mail and the version helpers.
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

#include "rules/game_data.h"
#include "shell/app_info_data.h"
#include "shell/app_version_check.h"
#include "shell/open_mailer.h"
#include "shell/shell_fixture.h"

using bolubo::AppVersionCheck;
using bolubo::OpenMailer;

// Works on plain text without the shell fixture. Escaping goes byte by byte, so the one character
// 日 becomes three escapes for its three UTF-8 bytes. A percent sign is escaped too: "%20" turns
// into "%2520" and is read back as the same three characters.
TEST(OpenMailerEscape, SpacesBecomePercentTwentyAndEverythingReservedIsEscaped) {
    struct Case {
        const char* text;
        const char* escaped;
    } cases[] = {
        {"a b", "a%20b"},
        {"1+1", "1%2B1"},  // a plus sign is not a space
        {"a&body=x?y#z", "a%26body%3Dx%3Fy%23z"},
        {"line\nnext\r", "line%0Anext%0D"},
        {"%20", "%2520"},
        {"Az09-_.~", "Az09-_.~"},
        {"ID : WZ", "ID%20%3A%20WZ"},
        {"日", "%E6%97%A5"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(OpenMailer::EscapeStr(c.text), c.escaped) << c.text;
}

class MailLinkTest : public shell_test::ShellTest {};

TEST_F(MailLinkTest, TheSupportAddressIsOneRecipientWhateverItHolds) {
    // "@" stays readable, but "?", "&", "=" and "," would end the address or add to it, so they
    // are escaped. An address that already looks escaped gets its "%" escaped again, so it still
    // means the text as written.
    struct Case {
        const char* address;
        const char* recipient;  // the link's text up to its first "?"
    } cases[] = {
        {"support@example.org", "support@example.org"},
        {"a@b.c?cc=x@y.z", "a@b.c%3Fcc%3Dx@y.z"},
        {"a@b.c,x@y.z", "a@b.c%2Cx@y.z"},
        {"a@b.c&bcc=x@y.z", "a@b.c%26bcc%3Dx@y.z"},
        {"a%3F@b.c", "a%253F@b.c"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        bolubo::GameData::Settings().supportMailAddress = c.address;
        const std::string url = OpenMailer::SupportMailUrl("件名", "本文");
        ASSERT_EQ(url.rfind("mailto:", 0), 0u);
        const std::string recipient = url.substr(7, url.find('?') - 7);
        EXPECT_EQ(recipient, c.recipient);
        // Exactly the two fields the game writes follow it.
        const std::string query = url.substr(url.find('?') + 1);
        EXPECT_EQ(query.rfind("subject=", 0), 0u) << query;
        // One "&" means two fields. Characters from the address, subject or text cannot add a
        // third, because theirs are escaped.
        EXPECT_EQ(std::count(query.begin(), query.end(), '&'), 1) << query;
        EXPECT_EQ(std::count(url.begin(), url.end(), '?'), 1) << url;
    }
}

class VersionCheckTest : public shell_test::ShellTest {};

TEST_F(VersionCheckTest, VersionTextsAndCodes) {
    // Major times 10000 plus minor times 100: 1.2 gives 10200. A third part is dropped, so 3.14.7
    // gives 31400.
    EXPECT_EQ(AppVersionCheck::ConvertCompareInteger("1.2"), 10200);
    EXPECT_EQ(AppVersionCheck::ConvertCompareInteger("3.14.7"), 31400);
    // A text without a number on both sides of a dot throws, so it cannot pass for a low version.
    for (const char* bad : {"", "12", "a.b", "1.", ".5"}) EXPECT_THROW(AppVersionCheck::ConvertCompareInteger(bad), std::invalid_argument) << bad;

    // The code is split into pairs of digits, each padded to two: 10203 is 1, 02 and 03.
    EXPECT_EQ(AppVersionCheck::IntToString(10203), "01.02.03");
    EXPECT_EQ(AppVersionCheck::IntToString(120304), "12.03.04");
    backend.device.versionCode = 10000;
    EXPECT_EQ(AppVersionCheck::GetVersionCode(), 10000);
    // Without an argument the device's own version code is used.
    EXPECT_EQ(AppVersionCheck::IntToString(), "01.00.00");
}

TEST_F(VersionCheckTest, NewerStoreVersionIsReported) {
    bolubo::AppInfoData info;
    // The shared pointer refers to a local object, so it must be null again before the test ends;
    // that null is also the last case.
    bolubo::GameData::AppInfo = &info;
    backend.device.versionCode = 10200;
    info.appVersion = "1.3";
    // The store's 1.3 becomes 10300, above the device's 10200. With 1.2 both are 10200, and an
    // equal version is not a newer one.
    EXPECT_TRUE(AppVersionCheck::CheckLatestVersion());
    info.appVersion = "1.2";
    EXPECT_FALSE(AppVersionCheck::CheckLatestVersion());
    bolubo::GameData::AppInfo = nullptr;
    EXPECT_THROW(AppVersionCheck::CheckLatestVersion(), std::runtime_error);
}
