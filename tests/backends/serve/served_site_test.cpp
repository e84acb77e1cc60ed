#include "backends/serve/served_site.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/temp_dir.h"

namespace tankora {
namespace {

using testing::TempWorkingDir;
using Route = Decision::Route;

constexpr std::string_view kToken = "Bearer 00112233445566778899aabbccddeeff";

ServedSite make_site(const TempWorkingDir& dir) {
  dir.write("index.html", "<!DOCTYPE html>");
  dir.write("page.js", "'use strict';");
  std::string problem;
  std::optional<PageFiles> page = PageFiles::load(dir.path(), problem);
  EXPECT_TRUE(page) << problem;
  ServeAddress address{"192.168.1.20", false, 8040};
  return ServedSite(address, ServeToken("00112233445566778899aabbccddeeff"), std::move(*page));
}

struct Case {
  const char* what;
  RequestHead head;
  Route route;
  unsigned status;  // for a refusal
};

TEST(ServedSite, DecidesFromTheHead) {
  TempWorkingDir dir;
  const ServedSite site = make_site(dir);
  const std::string_view host = "192.168.1.20:8040";
  const auto get = [&](std::string_view path) { return RequestHead{"GET", path, host, {}, {}, false}; };
  const auto with_token = [&](RequestHead head) {
    head.authorization = kToken;
    return head;
  };
  const auto append = [&](std::optional<std::string_view> length) {
    return RequestHead{"POST", kAppendPath, host, kToken, length, false};
  };
  RequestHead wrong_host = get("/");
  wrong_host.host = "attacker.example:8040";
  RequestHead no_host = get("/");
  no_host.host.reset();
  RequestHead host_case = get("/");
  host_case.host = "192.168.1.20:8041";
  RequestHead head_method = get("/page.js");
  head_method.method = "HEAD";
  RequestHead put = get("/");
  put.method = "PUT";
  RequestHead get_with_body = get("/");
  get_with_body.content_length = "5";
  RequestHead chunked = append(std::nullopt);
  chunked.transfer_encoding = true;
  RequestHead wrong_token = get(kLogPath);
  wrong_token.authorization = "Bearer 00112233445566778899aabbccddeefe";

  const Case cases[] = {
      {"the page", get("/"), Route::kPage, 0},
      {"a page file", get("/page.js"), Route::kPage, 0},
      {"HEAD of a page file", head_method, Route::kPage, 0},
      {"the page needs no token", get("/index.html"), Route::kPage, 0},
      {"the log with the token", with_token(get(kLogPath)), Route::kLog, 0},
      {"an append with the token", append("27"), Route::kAppend, 0},
      {"no Host", no_host, Route::kRefuse, 421},
      {"another Host", wrong_host, Route::kRefuse, 421},
      {"another port", host_case, Route::kRefuse, 421},
      {"the log without a token", get(kLogPath), Route::kRefuse, 401},
      {"the log with a wrong token", wrong_token, Route::kRefuse, 401},
      {"an append without a token", RequestHead{"POST", kAppendPath, host, {}, "27", false},
       Route::kRefuse, 401},
      {"an append by GET", with_token(get(kAppendPath)), Route::kRefuse, 405},
      {"the log by POST", RequestHead{"POST", kLogPath, host, kToken, "0", false}, Route::kRefuse,
       405},
      {"a page by PUT", put, Route::kRefuse, 405},
      {"an append without a length", append(std::nullopt), Route::kRefuse, 411},
      {"a chunked body", chunked, Route::kRefuse, 411},
      {"a 1 GB body", append("1073741824"), Route::kRefuse, 413},
      {"a body just too long", append("257"), Route::kRefuse, 413},
      {"a length beyond any number", append("99999999999999999999999"), Route::kRefuse, 413},
      {"a length that is no number", append("12a"), Route::kRefuse, 400},
      {"a negative length", append("-1"), Route::kRefuse, 400},
      {"a GET with a body", get_with_body, Route::kRefuse, 400},
      {"..", get("/../etc/passwd"), Route::kRefuse, 404},
      {"encoded ..", get("/%2e%2e/%2e%2e/etc/passwd"), Route::kRefuse, 404},
      {"encoded name", get("/page%2ejs"), Route::kRefuse, 404},
      {"a folder climb to a page file", get("/x/../page.js"), Route::kRefuse, 404},
      {"a doubled slash", get("//page.js"), Route::kRefuse, 404},
      {"a back slash", get("/..\\page.js"), Route::kRefuse, 404},
      {"an absolute path", get("/etc/passwd"), Route::kRefuse, 404},
      {"no slash", get("page.js"), Route::kRefuse, 404},
      {"another API path", with_token(get("/api/other")), Route::kRefuse, 404},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Decision decision = site.decide(c.head);
    EXPECT_EQ(decision.route, c.route);
    if (c.route == Route::kRefuse) {
      EXPECT_EQ(decision.refusal.status, c.status);
      EXPECT_FALSE(decision.refusal.reason.empty());
      EXPECT_NE(status_phrase(c.status), "Error");
    }
  }
}

TEST(ServedSite, TheAddressCarriesTheTokenInItsFragment) {
  TempWorkingDir dir;
  EXPECT_EQ(make_site(dir).page_address(),
            "http://192.168.1.20:8040/#token=00112233445566778899aabbccddeeff");
}

}  // namespace
}  // namespace tankora
