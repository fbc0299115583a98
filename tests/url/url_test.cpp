#include "oska/url/url.h"

#include <gtest/gtest.h>

#include <iterator>
#include <sstream>

namespace oska {
namespace {

using Row = std::pair<const char*, const char*>;

std::string textOf(const std::optional<Url>& url) { return url ? url->absoluteString() : "refused"; }

std::string parsedText(std::string_view text) { return textOf(Url::parse(text)); }

std::vector<std::string> wordsOf(const std::string& text) {
    std::istringstream stream(text);
    return {std::istream_iterator<std::string>(stream), {}};
}

TEST(Url, KeepsValidTextUnchanged) {
    for (const auto& text : wordsOf(R"(
            abc  /v2/dapo/sectors/1  //host/p  ?q  #f  a@b:c  a/b:c  1a:b  127.0.0.1:8080  localhost:8080/p  :foo
            http:a  http://  http:///x  ftp://h  mailto:a@b.c  ://h/p  http://h:/  http://h:99999/  http://:80/
            http://@h/  https://a_b.c/  http://a%20b/  http://[zz]/  http://[fe80::1%25en0]:80/  http://[v1.a:b]
            HTTP://User:Pass@HOST.example:080/a/../b//%c3%A9;p=1?x=%2f&y+z/?#frag/?
            http://h/~!$&'()*+,-.;=_:@)")) {
        EXPECT_EQ(parsedText(text), text);
    }
}

TEST(Url, EncodesTheComponentsThatNeedIt) {
    const Row rows[] = {
        {"a b", "a%20b"},
        {"https://x/%zz?%4", "https://x/%25zz?%254"},
        {"https://x/%20?a%20 b#%20", "https://x/%20?a%2520%20b#%20"},
        {"https://x/p#a#b", "https://x/p#a%23b"},
        {"http://x/{a|b} \n", "http://x/%7Ba%7Cb%7D%20%0A"},
        {"https://x/[a]?[b]#[c]", "https://x/%5Ba%5D?%5Bb%5D#%5Bc%5D"},
        {"http://h\\@evil/", "http://h%5C@evil/"},
        {"http://a@b:p:q@h/", "http://a%40b:p%3Aq@h/"},
        {"http://[fe80::1%en0]/", "http://[fe80::1%25en0]/"},
        {"http://[fe80::1%be0]/", "http://[fe80::1%25be0]/"},
        {"1a:b/c d", "1a:b/c%20d"},
        {"[::1]:80", "%5B::1%5D:80"},
    };
    for (const auto& [text, url] : rows) {
        EXPECT_EQ(parsedText(text), url);
        EXPECT_EQ(parsedText(url), url) << "an encoded URL is kept";
    }
    EXPECT_EQ(parsedText(std::string_view("http://h/\0", 10)), "http://h/%00");
}

TEST(Url, RefusesTextThatCannotBeAUrl) {
    auto texts = wordsOf(
        "\u00E9:b http://h<x>/ http://%zz/ http://x:abc/ http://x:-1/ http://a:b:c/ http://::1/ http://[::1 "
        "http://[]/ http://[::1]x/ http://[::1]x:80/ http://a[b]/ http://[a]]/ http://[[a]/ https://x/\xFF "
        "https://x/\xED\xA0\x80 https://\xC3/");
    for (const char* text :
         {"", " http://x/", "1a:b c", "http://exa mple.com", "http://x:8 0/", "http://[a b]/"})
        texts.emplace_back(text);
    texts.emplace_back("http://h\0x/", 11);
    texts.emplace_back("http://\u00E9\0.evil/", 16);
    for (const auto& text : texts) EXPECT_EQ(parsedText(text), "refused") << text;
}

TEST(Url, ReplacesAHostBeyondAsciiByItsIdnaForm) {
    const auto hosts = wordsOf(
        "E\u0301.COM xn--9ca.com 한글.kr xn--bj0bj06e.kr stra\u00DFe.de xn--strae-oqa.de \uFF45x\uFF0Ecom "
        "ex.com "
        "i\u2764\uFE0Ftacos.ws xn--itacos-i50d.ws \U0001F4A9.la xn--ls8h.la \U0001FAE0.ws xn--129h.ws");
    for (std::size_t i = 0; i + 1 < hosts.size(); i += 2)
        EXPECT_EQ(parsedText("https://" + hosts[i] + ":80/"), "https://" + hosts[i + 1] + ":80/");
    // Symbols beside what transitional mode would change or not check, private use, unassigned; then
    // compatibility characters that become "a/c", "@" and nothing, directions, a joiner, ASCII delimiters.
    for (const auto& host : wordsOf("\u2764\u00DF.de \u2764\u200D.de \u05D0\u2764a \u2764\uE000 \u2764\u0378 "
                                    "a\u2100b a\uFF20b \u00AD \u05D0a a\u200Cb \u00E9%20.com")) {
        EXPECT_FALSE(Url::parse("https://" + host + "/")) << host;
    }
}

TEST(Url, HasASchemeADecodedHostAndAPort) {
    constexpr auto NONE = std::nullopt;
    struct Case {
        const char* text;
        std::optional<std::string> scheme, host;
        std::optional<int> port;
    };
    const Case cases[] = {
        {"HTTPS://u:p@Host.example:8443/a:1@b?c#d", "HTTPS", "Host.example", 8443},
        {"http://h:/", "http", "h", NONE},
        {"http://h:65536", "http", "h", 65536},
        {"http://h:99999999999", "http", "h", NONE},
        {"http://h?x@y:1", "http", "h", NONE},
        {"http://[::1]:80/", "http", "::1", 80},
        {"http://a%00b/", "http", "a%00b", NONE},
        {"http://a%20%41%c3%A9/", "http", "a A\u00E9", NONE},
        {"http://a%41%FF/", "http", "a%41%FF", NONE},
        {"//[fe80::1%25en%20]:80/", NONE, "fe80::1%en ", 80},
        {"http:///x", "http", NONE, NONE},
        {"http://u@:80", "http", NONE, 80},
        {"localhost:8080/p", "localhost", NONE, NONE},
        {"127.0.0.1:8080", NONE, NONE, NONE},
        {":foo", "", NONE, NONE},
    };
    for (const auto& [text, scheme, host, port] : cases) {
        const auto url = Url::parse(text);
        ASSERT_TRUE(url) << text;
        EXPECT_EQ(url->scheme(), scheme) << text;
        EXPECT_EQ(url->host(), host) << text;
        EXPECT_EQ(url->port(), port) << text;
    }
    EXPECT_EQ(Url::parse("http://a%20b/")->encodedHost(), "a%20b");
    EXPECT_NE(Url::parse("http://h/a"), Url::parse("http://H/a"));
}

std::string resolvedText(std::string_view base, std::string_view reference) {
    return textOf(Url::parse(base)->resolve(reference));
}

TEST(Url, ResolvesTheExamplesOfRfc3986) {
    const auto examples = wordsOf(R"(
        g:h      g:h                   g       http://a/b/c/g           ./g            http://a/b/c/g
        g/       http://a/b/c/g/       /g      http://a/g               //g            http://g
        ?y       http://a/b/c/d;p?y    g?y     http://a/b/c/g?y         #s             http://a/b/c/d;p?q#s
        g?y#s    http://a/b/c/g?y#s    ;x      http://a/b/c/;x          .              http://a/b/c/
        ..       http://a/b/           ../..   http://a/                ../../../../g  http://a/g
        /../g    http://a/g            ..g     http://a/b/c/..g         g;x=1/../y     http://a/b/c/y
        g/../h   http://a/b/c/h        http:g  http:g                   g?y/../x       http://a/b/c/g?y/../x)");
    for (std::size_t i = 0; i + 1 < examples.size(); i += 2) {
        EXPECT_EQ(resolvedText("http://a/b/c/d;p?q#f", examples[i]), examples[i + 1]) << examples[i];
    }
    EXPECT_EQ(resolvedText("http://a/b/c/d;p?q#f", ""), "http://a/b/c/d;p?q");
}

TEST(Url, ResolvingKeepsWhatTheReferenceDoesNotChange) {
    const auto cases = wordsOf(R"(
        HTTP://u:p@Host:080/a            {b}/é         HTTP://u:p@Host:080/%7Bb%7D/%C3%A9
        https://[FE80::1%25en0]:8443/a   /b            https://[FE80::1%25en0]:8443/b
        https://h/a          //[::1]/x/../y  https://[::1]/y    https://h/a  http://é.com  http://xn--9ca.com
        http://h             x               http://h/x         http://h?q   ?r            http://h?r
        http://h/a//b/       ..//c           http://h/a///c     http://h/a   /..//x        http://h//x
        http://h/%2E%2e/a/.. ?               http://h/%2E%2e/a/..?  http://h/a  .//x       http://h//x
        http://h/a           http://x:y/     refused            http://h/a   1a:b          refused
        http://h/a           a@b:c           refused            /a/b         c             refused
        mailto:a             b               refused)");
    for (std::size_t i = 0; i + 2 < cases.size(); i += 3)
        EXPECT_EQ(resolvedText(cases[i], cases[i + 1]), cases[i + 2]) << cases[i] << " " << cases[i + 1];
}

std::string textWithItems(std::string_view text, const std::vector<UrlQueryItem>& items) {
    auto components = UrlComponents::parse(text);
    if (!components) return "refused";
    components->setQueryItems(items);
    return textOf(components->url());
}

TEST(UrlComponents, ReplaceTheQueryAndKeepTheFragment) {
    const Row rows[] = {
        {"http://h:5050/v2/bundle", "http://h:5050/v2/bundle?os=iOS&_rt=17"},
        {"http://h/a b?old=%20 x#f g", "http://h/a%20b?os=iOS&_rt=17#f%20g"},
        {"", "?os=iOS&_rt=17"},
        {"1a:b:c/d:e", "1a%3Ab%3Ac/d:e?os=iOS&_rt=17"},
        {":foo bar", ":foo%20bar?os=iOS&_rt=17"},
    };
    const std::vector<UrlQueryItem> items = {{"os", "iOS"}, {"_rt", "17"}};
    for (const auto& [text, url] : rows) EXPECT_EQ(textWithItems(text, items), url);
    for (const char* text : {"http://exa mple.com/", "http://x:abc/", "1a b:c", "http://h/\xFF"})
        EXPECT_EQ(textWithItems(text, items), "refused") << text;
}

TEST(UrlComponents, EncodeItemsFromTheirPlainForm) {
    const std::pair<std::vector<UrlQueryItem>, std::string> rows[] = {
        {{}, "?"},
        {{{"", ""}, {"", std::nullopt}, {"b", "1"}, {"a", "2"}, {"b", "1"}}, "?=&&b=1&a=2&b=1"},
        {{{"a b&c=d#e", "f g&h=i#j"}}, "?a%20b%26c%3Dd%23e=f%20g%26h%3Di%23j"},
        {{{"a", "1+1%20[x]"}}, "?a=1+1%2520%5Bx%5D"},
        {{{"!$'()*+,-./:;?@_~", "!$'()*+,-./:;?@_~"}}, "?!$'()*+,-./:;?@_~=!$'()*+,-./:;?@_~"},
        {{{"한", "e\u0301\n\"<>\\^`{|}"}}, "?%ED%95%9C=e%CC%81%0A%22%3C%3E%5C%5E%60%7B%7C%7D"},
    };
    for (const auto& [items, query] : rows)
        EXPECT_EQ(textWithItems("http://h/p?x#f", items), "http://h/p" + query + "#f");
    for (const char* text : {"", "http://h/p?a=%20&b#c", "http://h?", "//h", ":foo", "://x", "a/b:c"})
        EXPECT_EQ(textOf(UrlComponents::parse(text)->url()), text) << "without items";
}

// Work that grew with the square of the length would exceed the test's time-out.
TEST(Url, HandlesMegabytes) {
    const std::string path(2'000'000, ' ');
    EXPECT_EQ(parsedText("http://h/" + path).size(), 9 + 3 * path.size());
    EXPECT_EQ(parsedText("http://" + std::string(1'000'000, 'h') + "/").size(), 1'000'008u);
    std::string host;
    for (int i = 0; i < 1'000'000; ++i) host += "\u00E9";
    EXPECT_EQ(parsedText("http://" + host), "refused");
    std::string dots;
    for (int i = 0; i < 200'000; ++i) dots += "a/../";
    EXPECT_EQ(resolvedText("http://h/x/y", dots), "http://h/x/");
}

}  // namespace
}  // namespace oska
