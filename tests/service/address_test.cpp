// The checks made before any request: address form, special-purpose
// blocks, and the bootstrap's choice of registry.
#include <gtest/gtest.h>

#include <cstdlib>

#include "service/address.h"
#include "service/bootstrap.h"
#include "service/redirect.h"
#include "tests/service/service_fixture.h"
#include "tests/support/case_names.h"

namespace {

using service::FindNonGlobalBlock;
using service::ParseIpv4;

// A row of inputs that must be refused.
struct Refused {
    const char* name;
    // The text handed to the code under test: an address entry, a whole bootstrap JSON document or
    // a whole redirect URL, depending on the table.
    const char* input;
};

TEST(ParseIpv4, TakesOnlyStrictDottedDecimal) {
    EXPECT_EQ(ParseIpv4("0.0.0.0"), 0u);
    EXPECT_EQ(ParseIpv4("255.255.255.255"), 0xFFFFFFFFu);
    EXPECT_EQ(ParseIpv4("192.0.2.10"), 0xC000020Au);
}

// Each row breaks one rule of the strict form: exactly four decimal numbers, each 0 to 255 and at
// most three digits, with no leading zero, no sign, no surrounding whitespace and nothing after
// the last number. Forms some other parsers accept, such as the short 127.1 or hexadecimal, must
// be refused too.
const Refused kNotDottedDecimal[] = {
    {"trailing dot", "1.2.3."},     {"number over 255", "999.1.1.1"},
    {"dots only", "..."},           {"empty", ""},
    {"three numbers", "1.2.3"},     {"five numbers", "1.2.3.4.5"},
    {"leading zero", "01.2.3.4"},   {"leading zero last", "1.2.3.04"},
    {"trailing space", "1.2.3.4 "}, {"leading space", " 1.2.3.4"},
    {"empty number", "1..3.4"},     {"number of 256", "256.0.0.1"},
    {"plus sign", "+1.2.3.4"},      {"trailing line break", "1.2.3.4\n"},
    {"hexadecimal", "0x7f.0.0.1"},  {"four digits", "1.2.3.1000"},
    {"short form", "127.1"},
};

class NotDottedDecimal : public testing::TestWithParam<Refused> {};

TEST_P(NotDottedDecimal, IsNoAddress) {
    EXPECT_FALSE(ParseIpv4(GetParam().input)) << '"' << GetParam().input << '"';
}

INSTANTIATE_TEST_SUITE_P(ParseIpv4, NotDottedDecimal, testing::ValuesIn(kNotDottedDecimal),
                         testsupport::RowName());

// One special-purpose block probed at an edge. inside is the block's first or last address,
// justOutside is an address that must fall in no block, and cidr is the block text
// FindNonGlobalBlock must report for inside.
struct BlockCase {
    const char* inside;
    const char* justOutside;
    const char* cidr;
};

class SpecialBlock : public testing::TestWithParam<BlockCase> {};

TEST_P(SpecialBlock, HoldsItsEdgeAndNotTheNextAddress) {
    const BlockCase& c = GetParam();
    // Every row's addresses are valid, so the parse result is dereferenced without a check.
    const auto* block = FindNonGlobalBlock(*ParseIpv4(c.inside));
    ASSERT_NE(block, nullptr) << c.inside;
    EXPECT_STREQ(block->cidr, c.cidr);
    EXPECT_EQ(FindNonGlobalBlock(*ParseIpv4(c.justOutside)), nullptr) << c.justOutside;
}

INSTANTIATE_TEST_SUITE_P(
    IanaRegistry, SpecialBlock,
    testing::Values(BlockCase{"0.255.255.255", "1.0.0.0", "0.0.0.0/8"},
                    BlockCase{"10.255.255.255", "11.0.0.0", "10.0.0.0/8"},
                    BlockCase{"100.64.0.0", "100.63.255.255", "100.64.0.0/10"},
                    BlockCase{"100.127.255.255", "100.128.0.0", "100.64.0.0/10"},
                    BlockCase{"127.0.0.1", "128.0.0.0", "127.0.0.0/8"},
                    BlockCase{"169.254.255.255", "169.255.0.0", "169.254.0.0/16"},
                    BlockCase{"172.31.255.255", "172.32.0.0", "172.16.0.0/12"},
                    BlockCase{"172.16.0.0", "172.15.255.255", "172.16.0.0/12"},
                    BlockCase{"192.0.0.8", "192.0.0.9", "192.0.0.8/32"},
                    BlockCase{"192.0.0.11", "192.0.0.10", "192.0.0.0/24"},
                    BlockCase{"192.0.0.255", "192.0.1.0", "192.0.0.0/24"},
                    BlockCase{"192.0.2.255", "192.0.3.0", "192.0.2.0/24"},
                    BlockCase{"192.88.99.1", "192.88.100.0", "192.88.99.0/24"},
                    BlockCase{"192.168.0.0", "192.167.255.255", "192.168.0.0/16"},
                    BlockCase{"198.19.255.255", "198.20.0.0", "198.18.0.0/15"},
                    BlockCase{"198.51.100.0", "198.51.99.255", "198.51.100.0/24"},
                    BlockCase{"203.0.113.255", "203.0.114.0", "203.0.113.0/24"},
                    BlockCase{"224.0.0.0", "223.255.255.255", "224.0.0.0/4"},
                    BlockCase{"239.255.255.255", "9.9.9.9", "224.0.0.0/4"},
                    BlockCase{"240.0.0.0", "9.9.9.9", "240.0.0.0/4"},
                    BlockCase{"255.255.255.255", "9.9.9.9", "255.255.255.255/32"}));

// No network for these: the page says what is wrong and names no contact.
const Refused kBadEntries[] = {
    {"trailing dot", "1.2.3."},
    {"number over 255", "999.1.1.1"},
    {"dots only", "..."},
    {"markup and mailto", "<DL>mailto:x@evil.test"},
};

class BadEntry : public testing::TestWithParam<Refused> {};

// Each bad entry must give a page with no contact and the "not an IPv4 address" wording. The
// markup-and-mailto row checks that echoing the entry back cannot produce a contact.
TEST_P(BadEntry, IsAnsweredWithoutAsking) {
    servicetest::RegistryFixture fixture(
        servicetest::RegistryFixture::Blocks{{"0.0.0.0/0", "arin"}});
    service::LookupService lookups(fixture.Options());
    const auto view =
        servicetest::ReadAsProgram(lookups.Answer(servicetest::Query(GetParam().input)).body);
    EXPECT_EQ(view.contact, "");
    EXPECT_NE(view.results.find("not an IPv4 address"), std::string::npos) << view.results;
    EXPECT_EQ(fixture.RequestCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(OwnerPage, BadEntry, testing::ValuesIn(kBadEntries),
                         testsupport::RowName());

TEST(OwnerPage, AnswersSpecialAddressesWithoutAsking) {
    servicetest::RegistryFixture fixture(
        servicetest::RegistryFixture::Blocks{{"0.0.0.0/0", "arin"}});
    service::LookupService lookups(fixture.Options());
    const auto special =
        servicetest::ReadAsProgram(lookups.Answer(servicetest::Query("10.1.2.3")).body);
    EXPECT_EQ(special.contact, "");
    EXPECT_NE(special.results.find("10.0.0.0/8 (Private-Use)"), std::string::npos);
    EXPECT_NE(special.results.find("private or special network"), std::string::npos);
    EXPECT_NE(special.results.find("Choose another entry"), std::string::npos);
    EXPECT_EQ(fixture.RequestCount(), 0u);
}

TEST(Bootstrap, PicksTheLongestPrefixWithOrWithoutATrailingSlash) {
    for (const char* base : {"https://a.test/rdap", "https://a.test/rdap/"}) {
        SCOPED_TRACE(base);
        const auto bootstrap = service::Bootstrap::Parse(
            std::string(R"({"services":[[["10.0.0.0/8"],[")") + base +
            R"("]],[["10.1.0.0/16"],["http://b.test/","https://b.test/"]]]})");
        ASSERT_TRUE(bootstrap);
        EXPECT_EQ(bootstrap->BaseUrlFor(*ParseIpv4("10.2.0.1")), "https://a.test/rdap/");
        EXPECT_EQ(bootstrap->BaseUrlFor(*ParseIpv4("10.1.0.1")), "https://b.test/");
        // An address that no block covers yields no base URL rather than some default.
        EXPECT_FALSE(bootstrap->BaseUrlFor(*ParseIpv4("11.0.0.1")));
        // NamesUrl accepts a URL under any listed base, the http one included, but refuses a path
        // whose .. would climb out of the base.
        EXPECT_TRUE(bootstrap->NamesUrl("http://b.test/ip/1.2.3.4"));
        EXPECT_FALSE(bootstrap->NamesUrl("https://a.test/rdap/../admin"));
    }
}

// Each row must fail to parse as a whole: empty text, a non-object, no services member, a block
// that is not CIDR, or a base with the ftp scheme.
const Refused kBadBootstraps[] = {
    {"empty", ""},
    {"array", "[]"},
    {"no services", "{}"},
    {"block not CIDR", R"({"services":[[["x"],["https://a/"]]]})"},
    {"ftp base", R"({"services":[[["1.0.0.0/8"],["ftp://a/"]]]})"},
};

class BadBootstrap : public testing::TestWithParam<Refused> {};

TEST_P(BadBootstrap, DoesNotParse) {
    EXPECT_FALSE(service::Bootstrap::Parse(GetParam().input)) << GetParam().input;
}

INSTANTIATE_TEST_SUITE_P(Bootstrap, BadBootstrap, testing::ValuesIn(kBadBootstraps),
                         testsupport::RowName());

TEST(Bootstrap, BuiltInCopyAndOlderFileAgreeOnTheRegistries) {
    const auto& builtIn = service::Bootstrap::BuiltIn();
    const auto old =
        service::Bootstrap::Parse(servicetest::ReadRdapFile("iana-bootstrap-ipv4-2015.json"));
    ASSERT_TRUE(old);
    EXPECT_EQ(builtIn.BaseUrlFor(*ParseIpv4("3.3.3.3")), "https://rdap.arin.net/registry/");
    EXPECT_EQ(old->BaseUrlFor(*ParseIpv4("3.3.3.3")), "https://rdap.arin.net/registry/");
    EXPECT_EQ(builtIn.BaseUrlFor(*ParseIpv4("193.0.6.139")), "https://rdap.db.ripe.net/");
    EXPECT_EQ(builtIn.BaseUrlFor(*ParseIpv4("41.0.0.1")), "https://rdap.afrinic.net/rdap/");
}

TEST(Bootstrap, AUsersFileReplacesTheBuiltInOneOnlyWhenItParses) {
    // Load looks for brindle/rdap-ipv4.json under XDG_DATA_HOME. The test points that variable at
    // a temporary folder, and afterwards restores it, or unsets it, for the tests that follow.
    const auto folder = std::filesystem::temp_directory_path() / "brindle-xdg-test";
    std::filesystem::create_directories(folder / "brindle");
    const std::string saved = std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "";
    setenv("XDG_DATA_HOME", folder.c_str(), 1);
    const auto file = folder / "brindle" / "rdap-ipv4.json";

    // Each temporary stream closes at the end of its statement, so the file is complete before
    // Load reads it. A file that parses overrides the built-in table for 3.3.3.3.
    std::ofstream(file) << R"({"services":[[["3.0.0.0/8"],["https://rdap.test/"]]]})";
    EXPECT_EQ(service::Bootstrap::Load("").BaseUrlFor(*ParseIpv4("3.3.3.3")), "https://rdap.test/");
    // Rewritten as broken JSON, the same file makes Load fall back to the built-in base rather
    // than fail.
    std::ofstream(file) << "{ not json";
    EXPECT_EQ(service::Bootstrap::Load("").BaseUrlFor(*ParseIpv4("3.3.3.3")),
              "https://rdap.arin.net/registry/");

    std::filesystem::remove_all(folder);
    if (saved.empty()) {
        unsetenv("XDG_DATA_HOME");
    } else {
        setenv("XDG_DATA_HOME", saved.c_str(), 1);
    }
}

// A registry whose base is plain http on loopback port 1. The redirect rows use it to check that
// http and loopback are allowed only under a known base.
service::Bootstrap RedirectBootstrap() {
    return *service::Bootstrap::Parse(
        R"({"services":[[["10.0.0.0/8"],["http://127.0.0.1:1/r/"]]]})");
}

TEST(Redirect, FollowsHttpsAndKnownRegistries) {
    const auto bootstrap = RedirectBootstrap();
    EXPECT_FALSE(service::RedirectRefusal("http://127.0.0.1:1/r/ip/1.2.3.4", bootstrap));
    EXPECT_FALSE(service::RedirectRefusal("https://rdap.example.net/ip/1.2.3.4", bootstrap));
    EXPECT_FALSE(service::RedirectRefusal("https://8.8.8.8/ip/1.2.3.4", bootstrap));
    EXPECT_FALSE(service::RedirectRefusal("https://192.0.0.9/ip/1.2.3.4", bootstrap));
}

// Refused: plain http except under a known base; https to loopback, private or link-local
// addresses however they are spelled (short, hexadecimal, one decimal number, IPv6); the name
// localhost; and the file and ftp schemes.
const Refused kRefusedRedirects[] = {
    {"http elsewhere", "http://rdap.example.net/ip/1.2.3.4"},
    {"http outside the registry path", "http://127.0.0.1:1/other/ip/1"},
    {"loopback", "https://127.0.0.1/ip/1"},
    {"private address", "https://10.0.0.1/ip/1"},
    {"link local", "https://169.254.169.254/latest"},
    {"loopback short form", "https://127.1/ip/1"},
    {"loopback in hexadecimal", "https://0x7f000001/ip/1"},
    {"loopback as one number", "https://2130706433/ip/1"},
    {"IPv6 loopback", "https://[::1]/ip/1"},
    {"localhost", "https://localhost/ip/1"},
    {"file scheme", "file:///etc/passwd"},
    {"ftp scheme", "ftp://rdap.example.net/"},
};

class RefusedRedirect : public testing::TestWithParam<Refused> {};

TEST_P(RefusedRedirect, IsNotFollowed) {
    // Every row here must give a true result, meaning refusal, the opposite of the followed cases
    // above.
    EXPECT_TRUE(service::RedirectRefusal(GetParam().input, RedirectBootstrap()))
        << GetParam().input;
}

INSTANTIATE_TEST_SUITE_P(Redirect, RefusedRedirect, testing::ValuesIn(kRefusedRedirects),
                         testsupport::RowName());

}  // namespace
