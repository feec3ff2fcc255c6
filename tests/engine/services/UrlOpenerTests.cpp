// Links open only as https to a host on the allow-list; everything else is
// refused, logged, and opens nothing.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/services/HeadlessUrlOpener.h"
#include "engine/services/UrlPolicy.h"

// Checks which links a UrlPolicy allows, and that an opener built on one refuses the rest. Scheme
// and host are compared without regard to case, in the list as well as in the link.
// HeadlessUrlOpener keeps the links it accepted in a list, which the tests read back.
TEST(UrlPolicy, HttpsToAnAllowedHostOnly) {
    UrlPolicy policy({"play.google.com", "Apps.Apple.com"});
    struct Case {
        const char* url;
        bool allowed;
    };
    // The allowed name must be the whole host. It does not count as the start of a longer host, in
    // the path, or before an @, where it is only a user name and evil.example is the host. Port
    // 443 is the https default and passes, 8443 does not.
    const Case cases[] = {
        {"https://play.google.com/store/apps/details?id=com.quendrel.puddlehop&referrer=a%3Db", true},
        {"https://PLAY.google.com/store", true},
        {"HTTPS://apps.apple.com/app/id1", true},
        {"https://play.google.com:443/store", true},
        {"https://play.google.com", true},
        {"http://play.google.com/store", false},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"market://details?id=x", false},
        {"intent://play.google.com/#Intent;end", false},
        {"https://evil.example/store", false},
        {"https://play.google.com.evil.example/store", false},
        {"https://evil.example/play.google.com", false},
        {"https://play.google.com@evil.example/", false},
        {"https://user:pw@play.google.com/", false},
        {"https://play.google.com:8443/store", false},
        {"https://play.google.com./store", false},
        {"https:///store", false},
        {"https://play.google.com/store apps", false},
        {"https://play.google.com/store\n", false},
        {"https://play.google.com/\"; rm -rf ~", false},
        {"https://play.google.com\\@evil.example/", false},
        {"https://pl\xc3\xa4y.google.com/", false},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(policy.Allows(c.url), c.allowed) << c.url;
    // The 24 characters in front push the link over kMaxLength, and nothing else in it is refused.
    EXPECT_FALSE(policy.Allows("https://play.google.com/" + std::string(UrlPolicy::kMaxLength, 'a')));
    EXPECT_FALSE(UrlPolicy().Allows("https://play.google.com/"));  // an empty list allows nothing
}

TEST(UrlOpener, ARefusedLinkIsLoggedAndOpensNothing) {
    HeadlessUrlOpener opener(UrlPolicy({"play.google.com"}));
    LogCapture log;
    EXPECT_FALSE(opener.Open("https://evil.example/?steal"));
    // An allowed host does not make up for the wrong scheme.
    EXPECT_FALSE(opener.Open("http://play.google.com/"));
    EXPECT_TRUE(opener.Opened().empty());
    EXPECT_EQ(log.Count(LogLevel::Warning), 2);
    for (auto& e : log.Entries())
        EXPECT_EQ(e.text.find("steal"), std::string::npos) << "the refused link is not echoed";
    EXPECT_TRUE(opener.Open("https://play.google.com/store?id=x"));
    ASSERT_EQ(opener.Opened().size(), 1u);
    // The link is recorded unchanged, query included.
    EXPECT_EQ(opener.Opened()[0], "https://play.google.com/store?id=x");
}
