#include "services/update/http_message.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(HttpMessage, Base64MatchesTheStandardAndNeverBreaksLines) {
  std::string sixtyA;
  for (int i = 0; i < 20; ++i) sixtyA += "YWFh";  // past 76 characters, still one line
  const struct {
    std::string in;
    std::string out;
  } cases[] = {
      {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foobar", "Zm9vYmFy"}, {"\xFF\xFE", "//4="},
      {std::string(60, 'a'), sixtyA},
  };
  for (const auto& c : cases) {
    char out[128];
    const std::size_t n = Base64Encode(c.in.data(), c.in.size(), out, sizeof out);
    EXPECT_EQ(std::string(out, n), c.out) << c.in;
    EXPECT_EQ(out[n], '\0');
  }
  char small[5];
  EXPECT_EQ(Base64Encode("foo", 3, small, 4), 0u);  // no room for the zero
  EXPECT_EQ(Base64Encode("foo", 3, small, 5), 4u);
  EXPECT_EQ(Base64Encode("", 0, small, 5), 0u);
}

std::string Get(const char* url, bool viaProxy, const char* user, const char* password, const char* date,
                HttpFormat* result = nullptr) {
  HttpUrl u;
  EXPECT_TRUE(ParseHttpUrl(url, std::strlen(url), &u));
  char out[kHttpRequestHeadSize];
  std::size_t n = 0;
  const HttpFormat r = FormatHttpGet(HttpGetHead{&u, viaProxy, user, password, user, password, date}, out, &n);
  if (result) *result = r;
  return r == HttpFormat::kOk ? std::string(out, n) : "<refused>";
}

TEST(HttpMessage, GetHeadsForServerAndProxy) {
  EXPECT_EQ(Get("http://h:8080/v.txt", false, nullptr, nullptr, nullptr),
            "GET /v.txt HTTP/1.0\r\nHost: h:8080\r\n\r\n");
  EXPECT_EQ(Get("https://h/v", false, "Aladdin", "open sesame", "Sat, 01 Jan 2000 00:00:00 GMT"),
            "GET /v HTTP/1.0\r\nAuthorization: Basic QWxhZGRpbjpvcGVuIHNlc2FtZQ==\r\nHost: h\r\n"
            "If-Modified-Since: Sat, 01 Jan 2000 00:00:00 GMT\r\n\r\n");
  EXPECT_EQ(Get("http://h/v", true, "u", "", nullptr),
            "GET http://h/v HTTP/1.0\r\nAuthorization: Basic dTo=\r\nHost: h\r\n"
            "Proxy-Authorization: Basic dTo=\r\n\r\n");
  char out[kHttpRequestHeadSize];
  std::size_t n = 0;
  HttpUrl target;
  ASSERT_TRUE(ParseHttpUrl("https://h.example/v", 19, &target));
  ASSERT_EQ(FormatHttpConnect(target, "u", "p", out, &n), HttpFormat::kOk);
  EXPECT_EQ(std::string(out, n), "CONNECT h.example:443 HTTP/1.0\r\nProxy-Authorization: Basic dTpw\r\n\r\n");
}

TEST(HttpMessage, GetHeadsRefuseInjectedOrOversizedFields) {
  const std::string longPath = "http://h/" + std::string(1000, 'x');
  const std::string longUser(260, 'u');
  const struct {
    const char* url;
    const char* user;
    const char* password;
    const char* date;
    HttpFormat expected;
  } cases[] = {
      {"http://h/", "u\r\nX: 1", "p", nullptr, HttpFormat::kBadCredential},
      {"http://h/", "a:b", "p", nullptr, HttpFormat::kBadCredential},
      {"http://h/", "u", "p\n", nullptr, HttpFormat::kBadCredential},
      {"http://h/", longUser.c_str(), "p", nullptr, HttpFormat::kBadCredential},
      {"http://h/", nullptr, nullptr, "Sat\r\nX: 1", HttpFormat::kBadDate},
      {longPath.c_str(), "user", "password", nullptr, HttpFormat::kTooLong},
  };
  for (const auto& c : cases) {
    HttpFormat r = HttpFormat::kOk;
    EXPECT_EQ(Get(c.url, false, c.user, c.password, c.date, &r), "<refused>");
    EXPECT_EQ(r, c.expected) << c.url << " " << (c.user ? c.user : "");
  }
}

TEST(HttpMessage, HeadScanIsBounded) {
  std::size_t n = 0;
  const std::string head = "HTTP/1.0 200 OK\r\n\r\nbody";
  EXPECT_EQ(ScanHttpHead(head.data(), head.size(), &n), HttpHeadScan::kComplete);
  EXPECT_EQ(n, head.size() - 4);
  EXPECT_EQ(ScanHttpHead(head.data(), 18, &n), HttpHeadScan::kNeedMore);
  std::string endless(kHttpMaxResponseHead - 4, 'x');
  EXPECT_EQ(ScanHttpHead((endless + "\r\n\r\n").data(), kHttpMaxResponseHead, &n), HttpHeadScan::kComplete);
  EXPECT_EQ(ScanHttpHead((endless + "x\r\n\r\n").data(), kHttpMaxResponseHead + 1, &n), HttpHeadScan::kTooLarge);
}

TEST(HttpMessage, ResponseHeadsAreParsedOrRefused) {
  const struct {
    std::string head;  // without the final "\r\n"
    HttpHeadResult result;
    int status;
    std::int64_t length;
    const char* location;
  } cases[] = {
      {"HTTP/1.0 200 OK\r\nContent-Length: 12\r\n", HttpHeadResult::kOk, 200, 12, ""},
      {"HTTP/1.1 302 Found\r\nlocation:  /x \r\nServer: y\r\n", HttpHeadResult::kOk, 302, -1, "/x"},
      {"HTTP/1.0 200\r\nContent-Length: 1000000000000\r\n", HttpHeadResult::kOk, 200, 1000000000000, ""},
      {"HTTP/1.0 200 OK\r\nContent-Length: 5\r\ncontent-length: 5\r\n", HttpHeadResult::kOk, 200, 5, ""},
      {"HTTP/1.0 200OK\r\n", HttpHeadResult::kBadStatusLine, 0, -1, ""},
      {"HTTP/1.0 20\r\n", HttpHeadResult::kBadStatusLine, 0, -1, ""},
      {"HTTP/1.0 099 X\r\n", HttpHeadResult::kBadStatusLine, 0, -1, ""},
      {"HTTP/10 200 OK\r\n", HttpHeadResult::kBadStatusLine, 0, -1, ""},
      {"ICY 200 OK\r\n", HttpHeadResult::kBadStatusLine, 0, -1, ""},
      {"HTTP/1.0 200 O\nK\r\n", HttpHeadResult::kBadStatusLine, 0, -1, ""},
      {"HTTP/1.0 200 OK\r\nContent-Length: -1\r\n", HttpHeadResult::kBadContentLength, 200, -1, ""},
      {"HTTP/1.0 200 OK\r\nContent-Length: 9999999999999999999\r\n", HttpHeadResult::kBadContentLength, 200, -1, ""},
      {"HTTP/1.0 200 OK\r\nContent-Length: 12abc\r\n", HttpHeadResult::kBadContentLength, 200, -1, ""},
      {"HTTP/1.0 200 OK\r\nContent-Length:\r\n", HttpHeadResult::kBadContentLength, 200, -1, ""},
      {"HTTP/1.0 200 OK\r\nContent-Length: 5\r\nContent-Length: 6\r\n", HttpHeadResult::kBadContentLength, 200, 5,
       ""},
      {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n", HttpHeadResult::kUnsupportedEncoding, 200, -1, ""},
      {"HTTP/1.0 200 OK\r\nA: b\r\n folded\r\n", HttpHeadResult::kBadHeader, 200, -1, ""},
      {"HTTP/1.0 200 OK\r\nNoColon\r\n", HttpHeadResult::kBadHeader, 200, -1, ""},
      {"HTTP/1.0 200 OK\r\nContent-Length : 5\r\n", HttpHeadResult::kBadHeader, 200, -1, ""},
      {"HTTP/1.0 200 OK\r\nA: b\nContent-Length: 5\r\n", HttpHeadResult::kBadHeader, 200, -1, ""},
      {"HTTP/1.0 200 OK\r\nA: b\rc\r\n", HttpHeadResult::kBadHeader, 200, -1, ""},
      {std::string("HTTP/1.0 200 OK\r\nA: \0\r\n", 23), HttpHeadResult::kBadHeader, 200, -1, ""},
      {"HTTP/1.0 302 OK\r\nLocation: /" + std::string(1039, 'x') + "\r\n", HttpHeadResult::kLocationTooLong, 302,
       -1, ""},
  };
  for (const auto& c : cases) {
    const std::string head = c.head + "\r\n";
    HttpResponseHead h;
    EXPECT_EQ(ParseHttpResponseHead(head.data(), head.size(), &h), c.result) << c.head;
    EXPECT_EQ(h.status, c.status) << c.head;
    EXPECT_EQ(h.contentLength, c.length) << c.head;
    EXPECT_STREQ(h.location, c.location) << c.head;
  }
}

TEST(HttpMessage, LastModifiedIsKeptOnlyWhenItFits) {
  HttpResponseHead h;
  const std::string fits = "HTTP/1.0 200 OK\r\nLast-Modified: Sat, 01 Jan 2000 00:00:00 GMT\r\n\r\n";
  ASSERT_EQ(ParseHttpResponseHead(fits.data(), fits.size(), &h), HttpHeadResult::kOk);
  EXPECT_STREQ(h.lastModified, "Sat, 01 Jan 2000 00:00:00 GMT");
  const std::string tooLong = "HTTP/1.0 200 OK\r\nLast-Modified: " + std::string(kHttpDateSize, 'x') + "\r\n\r\n";
  ASSERT_EQ(ParseHttpResponseHead(tooLong.data(), tooLong.size(), &h), HttpHeadResult::kOk);
  EXPECT_STREQ(h.lastModified, "");
}

TEST(HttpMessage, StatusGivesTheClientsResult) {
  const struct {
    int status;
    bool hasLocation;
    int result;
    bool redirect;
  } cases[] = {
      {200, false, 0, false},  {204, true, 0, false},   {302, true, 300, true},  {302, false, 300, false},
      {304, true, 304, false}, {404, false, 404, false}, {405, true, 300, false}, {402, false, 300, false},
      {401, false, 401, false}, {503, false, 500, false}, {999, false, 500, false},
  };
  for (const auto& c : cases) {
    HttpResponseHead h{};
    h.status = c.status;
    h.locationLength = c.hasLocation ? 1 : 0;
    EXPECT_EQ(HttpResultForStatus(c.status), c.result) << c.status;
    EXPECT_EQ(IsHttpRedirect(h), c.redirect) << c.status;
  }
}

}  // namespace
