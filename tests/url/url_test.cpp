#include "oska/url/url.h"

#include <gtest/gtest.h>

#include <ostream>

namespace oska::platform {

void PrintTo(const Url& url, std::ostream* out) { *out << url.absoluteString(); }

namespace {

constexpr auto NO_URL = nullptr;

std::optional<std::string> parsedText(std::string_view text) {
    const auto url = Url::parse(text);
    if (!url) return std::nullopt;
    return url->absoluteString();
}

TEST(Url, ValidTextIsKeptToTheLetter) {
    for (const char* text : {"abc",
                             "/v2/dapo/sectors/1",
                             "//host/p",
                             "?q",
                             "#f",
                             "http://",
                             "http:///x",
                             "ftp://h",
                             "mailto:a@b.c",
                             "HTTP://User:Pass@HOST.example:080/a/../b//%c3%A9;p=1?x=%2f&y+z/?#frag/?",
                             "http://h:/",
                             "http://h:99999/",
                             "http://:80/",
                             "http://@h/",
                             "https://a_b.c/",
                             "http://a%20b/",
                             "http://[::1]:80/",
                             "http://[zz]/",
                             "http://[fe80::1%25en0]:80/",
                             "http://[v1.a:b]",
                             "localhost:8080/p",
                             ":foo",
                             "://h/p",
                             "1a:b",
                             "127.0.0.1:8080",
                             "a@b:c",
                             "a/b:c",
                             "http:a",
                             "http://h/~!$&'()*+,-.;=_:@",
                             "x://h/%41"}) {
        EXPECT_EQ(parsedText(text), text);
    }
}

TEST(Url, WhatCanBeMendedIsEncodedComponentByComponent) {
    struct Case {
        const char* text;
        const char* url;
    };
    const Case cases[] = {
        {"a b", "a%20b"},
        {"https://x/\u00E9", "https://x/%C3%A9"},
        {"https://x/e\u0301", "https://x/e%CC%81"},
        {"https://x/한글 지도.png", "https://x/%ED%95%9C%EA%B8%80%20%EC%A7%80%EB%8F%84.png"},
        {"https://x/%zz", "https://x/%25zz"},
        {"https://x/%4", "https://x/%254"},
        {"https://x/a|b", "https://x/a%7Cb"},
        {"https://x/%20 y", "https://x/%2520%20y"},
        {"https://x/%20?a b#%20", "https://x/%20?a%20b#%20"},
        {"https://x/p#a#b", "https://x/p#a%23b"},
        {"http://x/ ", "http://x/%20"},
        {"http://x/\n", "http://x/%0A"},
        {"https://x/[a]?[b]#[c]", "https://x/%5Ba%5D?%5Bb%5D#%5Bc%5D"},
        {"https://x/sectors/{pk}/bundle", "https://x/sectors/%7Bpk%7D/bundle"},
        {"http://h\\@evil/", "http://h%5C@evil/"},
        {"http://a@b@h/", "http://a%40b@h/"},
        {"http://u:p:q@h/", "http://u:p%3Aq@h/"},
        {"http://[fe80::1%en0]/", "http://[fe80::1%25en0]/"},
        {"http://[fe80::1%be0]/", "http://[fe80::1%25be0]/"},
        {"mailto:a b", "mailto:a%20b"},
        {"1a:b/c d", "1a:b/c%20d"},
        {"[::1]:80", "%5B::1%5D:80"},
    };
    for (const auto& [text, url] : cases) {
        EXPECT_EQ(parsedText(text), url);
        EXPECT_EQ(parsedText(url), url) << "not read back as it was written";
    }
    EXPECT_EQ(parsedText(std::string_view("http://h/\0", 10)), "http://h/%00");
}

TEST(Url, WhatCannotBeIsNoUrl) {
    for (const char* text : {"",
                             " http://x/",
                             "\u00E9:b",
                             "1a:b c",
                             "http://exa mple.com",
                             "http://h<x>/",
                             "http://%zz/",
                             "http://a|b",
                             "http://x:abc/",
                             "http://x:-1/",
                             "http://x:8 0/",
                             "http://a:b:c/",
                             "http://::1/",
                             "http://[::1",
                             "http://[]/",
                             "http://[::1]x/",
                             "http://[::1]x:80/",
                             "http://[a b]/",
                             "http://a[b]/",
                             "http://[a]]/",
                             "http://[[a]/",
                             "https://x/\xFF",
                             "https://x/\xED\xA0\x80",
                             "https://\xC3/"}) {
        EXPECT_EQ(parsedText(text), std::nullopt) << text;
    }
    EXPECT_EQ(parsedText(std::string_view("http://h\0x/", 11)), std::nullopt);
}

TEST(Url, AHostBeyondAsciiTakesItsIdnaForm) {
    struct Case {
        const char* text;
        const char* host;  // none: no URL
    };
    const Case cases[] = {
        {"https://\u00E9.com", "xn--9ca.com"},
        {"https://E\u0301.COM:80/", "xn--9ca.com"},
        {"https://한글.kr/", "xn--bj0bj06e.kr"},
        {"https://stra\u00DFe.de", "xn--strae-oqa.de"},
        {"//\uFF45x\uFF0Ecom/", "ex.com"},
        {"https://i\u2764\uFE0Ftacos.ws", "xn--itacos-i50d.ws"},
        {"https://\U0001F4A9.la", "xn--ls8h.la"},
        {"https://\U0001FAE0.ws", "xn--129h.ws"},
        {"https://\u2764\u00DF.de", NO_URL},  // a symbol, but "ss" would be another name
        {"https://\u2764\u200D.de", NO_URL},
        {"https://\u05D0\u2764a/", NO_URL},  // as below, with a symbol
        {"https://\u2764\uE000/", NO_URL},   // private use
        {"https://\u2764\u0378/", NO_URL},   // unassigned
        {"https://a\u2100b/", NO_URL},       // "a/c" within
        {"https://a\uFF20b/", NO_URL},       // "@" within
        {"https://\u00AD/", NO_URL},         // nothing left
        {"https://\u05D0a/", NO_URL},        // both directions in one label
        {"https://a\u200Cb/", NO_URL},       // joiner where none belongs
        {"https://\u00E9%20.com/", NO_URL},
        {"https://\u00E9 .com/", NO_URL},
        {"https://\u0378/", NO_URL},  // unassigned
    };
    for (const auto& [text, host] : cases) {
        const auto url = Url::parse(text);
        ASSERT_EQ(url.has_value(), host != NO_URL) << text;
        if (url) {
            EXPECT_EQ(url->host(), host) << text;
        }
    }
    EXPECT_EQ(parsedText(std::string_view("http://\u00E9\0.evil/", 16)), std::nullopt);
}

TEST(Url, PartsAreReadAsWrittenAndHostsDecoded) {
    struct Case {
        const char* text;
        std::optional<std::string> scheme;
        std::optional<std::string> host;
        std::optional<int> port;
    };
    const Case cases[] = {
        {"https://u:p@Host.example:8443/a:1@b?c#d", "https", "Host.example", 8443},
        {"HTTP://h", "HTTP", "h", std::nullopt},
        {"http://h:/", "http", "h", std::nullopt},
        {"http://h:65536", "http", "h", 65536},
        {"http://h:99999999999", "http", "h", std::nullopt},
        {"http://h?x@y:1", "http", "h", std::nullopt},
        {"http://[::1]:80/", "http", "::1", 80},
        {"http://[::1]", "http", "::1", std::nullopt},
        {"http://a%00b/", "http", "a%00b", std::nullopt},
        {"http://a%20%41%c3%A9/", "http", "a A\u00E9", std::nullopt},
        {"http://a%41%FF/", "http", "a%41%FF", std::nullopt},
        {"http://[fe80::1%25en0]:80/", "http", "fe80::1%en0", 80},
        {"http://[fe80::1%en%20]", "http", "fe80::1%en ", std::nullopt},
        {"http://", "http", std::nullopt, std::nullopt},
        {"http:///x", "http", std::nullopt, std::nullopt},
        {"http://u@:80", "http", std::nullopt, 80},
        {"//h/p", std::nullopt, "h", std::nullopt},
        {"localhost:8080/p", "localhost", std::nullopt, std::nullopt},
        {"127.0.0.1:8080", std::nullopt, std::nullopt, std::nullopt},
        {":foo", "", std::nullopt, std::nullopt},
        {"abc", std::nullopt, std::nullopt, std::nullopt},
    };
    for (const auto& [text, scheme, host, port] : cases) {
        const auto url = Url::parse(text);
        ASSERT_TRUE(url) << text;
        EXPECT_EQ(url->scheme(), scheme) << text;
        EXPECT_EQ(url->host(), host) << text;
        EXPECT_EQ(url->port(), port) << text;
    }
}

TEST(Url, EqualityIsThatOfTheText) {
    EXPECT_EQ(Url::parse("http://h/a b"), Url::parse("http://h/a%20b"));
    for (const char* other : {"http://H/a", "http://h/a/", "http://h:80/a", "http://h/./a", "http://h/%61"}) {
        EXPECT_NE(Url::parse("http://h/a"), Url::parse(other)) << other;
    }
}

std::optional<std::string> resolvedText(std::string_view base, std::string_view reference) {
    const auto url = Url::parse(base)->resolve(reference);
    if (!url) return std::nullopt;
    return url->absoluteString();
}

TEST(Url, ReferencesResolveAsInTheExamplesOfRfc3986) {
    struct Case {
        const char* reference;
        const char* target;
    };
    const Case cases[] = {
        {"g:h", "g:h"},
        {"g", "http://a/b/c/g"},
        {"./g", "http://a/b/c/g"},
        {"g/", "http://a/b/c/g/"},
        {"/g", "http://a/g"},
        {"//g", "http://g"},
        {"?y", "http://a/b/c/d;p?y"},
        {"g?y", "http://a/b/c/g?y"},
        {"#s", "http://a/b/c/d;p?q#s"},
        {"g?y#s", "http://a/b/c/g?y#s"},
        {";x", "http://a/b/c/;x"},
        {"", "http://a/b/c/d;p?q"},
        {".", "http://a/b/c/"},
        {"..", "http://a/b/"},
        {"../..", "http://a/"},
        {"../../g", "http://a/g"},
        {"../../../../g", "http://a/g"},
        {"/../g", "http://a/g"},
        {"..g", "http://a/b/c/..g"},
        {"g/../h", "http://a/b/c/h"},
        {"g;x=1/../y", "http://a/b/c/y"},
        {"g?y/../x", "http://a/b/c/g?y/../x"},
        {"g#s/../x", "http://a/b/c/g#s/../x"},
        {"http:g", "http:g"},
    };
    for (const auto& [reference, target] : cases)
        EXPECT_EQ(resolvedText("http://a/b/c/d;p?q#f", reference), target);
}

TEST(Url, RedirectsKeepWhatTheyDoNotChange) {
    struct Case {
        const char* base;
        const char* reference;
        const char* target;  // none: no URL
    };
    const Case cases[] = {
        {"HTTP://u:p@Host:080/a", "b c/\u00E9", "HTTP://u:p@Host:080/b%20c/%C3%A9"},
        {"https://[FE80::1%25en0]:8443/a", "/b", "https://[FE80::1%25en0]:8443/b"},
        {"https://h/a", "//[::1]/x/../y", "https://[::1]/y"},
        {"https://h/a", "http://\u00E9.com", "http://xn--9ca.com"},
        {"http://h", "x", "http://h/x"},
        {"http://h?q", "?r", "http://h?r"},
        {"http://h/a//b/", "..//c", "http://h/a///c"},
        {"http://h/a", "/..//x", "http://h//x"},
        {"http://h/a", ".//x", "http://h//x"},
        {"http://h/a", "a@b:c", NO_URL},
        {"http://h/%2E%2e/a", "%2e%2E/b", "http://h/%2E%2e/%2e%2E/b"},
        {"http://h/a", "http://x y/", NO_URL},
        {"http://h/a", "1a:b", NO_URL},
        {"/a/b", "c", NO_URL},
        {"mailto:a", "b", NO_URL},
    };
    for (const auto& [base, reference, target] : cases) {
        const auto expected = target == NO_URL ? std::nullopt : std::optional<std::string>(target);
        EXPECT_EQ(resolvedText(base, reference), expected) << base << " " << reference;
    }
}

std::optional<std::string> textWithItems(std::string_view text, const std::vector<UrlQueryItem>& items) {
    auto components = UrlComponents::parse(text);
    if (!components) return std::nullopt;
    components->setQueryItems(items);
    const auto url = components->url();
    if (!url) return std::nullopt;
    return url->absoluteString();
}

TEST(UrlComponents, ItemsReplaceTheQueryAndKeepTheFragment) {
    const std::vector<UrlQueryItem> items = {{"operating_system", "iOS"}, {"_rt", "1767225600000"}};
    struct Case {
        const char* text;
        const char* url;
    };
    const Case cases[] = {
        {"http://h:5050/v2/dapo/sectors/12/bundle",
         "http://h:5050/v2/dapo/sectors/12/bundle?operating_system=iOS&_rt=1767225600000"},
        {"http://h/a b?old=%20 x#f g", "http://h/a%20b?operating_system=iOS&_rt=1767225600000#f%20g"},
        {"/v2/pelio", "/v2/pelio?operating_system=iOS&_rt=1767225600000"},
        {"", "?operating_system=iOS&_rt=1767225600000"},
        {"1a:b:c/d:e", "1a%3Ab%3Ac/d:e?operating_system=iOS&_rt=1767225600000"},
        {":foo bar", ":foo%20bar?operating_system=iOS&_rt=1767225600000"},
    };
    for (const auto& [text, url] : cases) EXPECT_EQ(textWithItems(text, items), url);
    for (const char* text : {"http://exa mple.com/", "http://x:abc/", "1a b:c", "http://h/\xFF"}) {
        EXPECT_EQ(textWithItems(text, items), std::nullopt) << text;
    }
}

TEST(UrlComponents, ItemsAreEncodedFromTheirPlainForm) {
    struct Case {
        std::vector<UrlQueryItem> items;
        const char* query;
    };
    const Case cases[] = {
        {{}, "?"},
        {{{"a", std::nullopt}}, "?a"},
        {{{"a", ""}}, "?a="},
        {{{"", ""}, {"", std::nullopt}, {"b", "1"}, {"a", "2"}, {"b", "1"}}, "?=&&b=1&a=2&b=1"},
        {{{"a b&c=d#e", "f g&h=i#j"}}, "?a%20b%26c%3Dd%23e=f%20g%26h%3Di%23j"},
        {{{"a", "1+1%20[x]"}}, "?a=1+1%2520%5Bx%5D"},
        {{{"!$'()*+,-./:;?@_~", "!$'()*+,-./:;?@_~"}}, "?!$'()*+,-./:;?@_~=!$'()*+,-./:;?@_~"},
        {{{"한", "e\u0301\n\"<>\\^`{|}"}}, "?%ED%95%9C=e%CC%81%0A%22%3C%3E%5C%5E%60%7B%7C%7D"},
    };
    for (const auto& [items, query] : cases) {
        EXPECT_EQ(textWithItems("http://h/p?x#f", items), "http://h/p" + std::string(query) + "#f");
    }
}

TEST(UrlComponents, WithoutItemsTheTextStays) {
    for (const char* text : {"", "http://h/p?a=%20&b#c", "http://h?", "//h", ":foo", "://x", "a/b:c"}) {
        const auto url = UrlComponents::parse(text)->url();
        ASSERT_TRUE(url) << text;
        EXPECT_EQ(url->absoluteString(), text);
    }
}

TEST(Url, MegabytesAreNoTrouble) {
    const std::string path(2'000'000, ' ');
    EXPECT_EQ(parsedText("http://h/" + path)->size(), 9 + 3 * path.size());
    EXPECT_EQ(parsedText("http://" + std::string(1'000'000, 'h') + "/")->size(), 1'000'008u);
    std::string host;
    for (int i = 0; i < 1'000'000; ++i) host += "\u00E9";
    EXPECT_EQ(parsedText("http://" + host), std::nullopt);
    std::string dots;
    for (int i = 0; i < 200'000; ++i) dots += "a/../";
    EXPECT_EQ(resolvedText("http://h/x/y", dots), "http://h/x/");
}

}  // namespace
}  // namespace oska::platform
