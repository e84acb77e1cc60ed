/*
 * Decides what a request gets from its head alone. ServedSite::decide runs its checks in a fixed
 * order: the host, the way the body is framed, its length, then the path with its method and, for
 * the log and the append, the token. The first check that fails returns a refusal, so later code
 * can rely on the earlier ones. The result is a Decision value, and deciding changes nothing in
 * the site.
 */
#include "backends/serve/served_site.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "backends/serve/served_append.h"

namespace tankora {
namespace {

// The route is left at its default, kRefuse. allow is only a view, so callers pass literals, which
// outlive the decision.
Decision refuse(unsigned status, std::string reason, std::string_view allow = {}) {
  Decision decision;
  decision.refusal = Refusal{status, std::move(reason), allow};
  return decision;
}

bool reads(std::string_view method) { return method == "GET" || method == "HEAD"; }

bool same_text_ignoring_case(std::string_view a, std::string_view b) {
  // The sizes are compared first because std::equal reads as many characters of b as a has. The
  // casts keep std::tolower from getting a negative value.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

std::string ServedSite::page_address() const {
  // address_ must already hold the port in use; serve_log copies it from the server before it
  // builds the site.
  return "http://" + address_.authority() + "/#token=" + token_.text();
}

bool ServedSite::names_served_host(std::string_view host) const {
  if (same_text_ignoring_case(host, address_.authority())) return true;
  // A browser leaves out the port it would use anyway.
  const std::string bare = address_.ipv6 ? "[" + address_.host + "]" : address_.host;
  // The form without a port counts on port 80 alone; on 8080 a bare host is refused.
  return address_.port == 80 && same_text_ignoring_case(host, bare);
}

Decision ServedSite::decide(const RequestHead& head) const {
  if (!head.host || !names_served_host(*head.host)) {
    return refuse(421, "This server serves " + address_.authority() +
                           " only, and the request's Host header names another.");
  }
  if (head.transfer_encoding) {
    return refuse(411, "A body is sent whole, with a Content-Length.");
  }
  std::size_t length = 0;
  if (head.content_length) {
    const std::string_view text = *head.content_length;
    // For an unsigned target from_chars takes no sign, so "-1" ends in the 400 below, as does an
    // empty value. "12x" parses as 12 but stops short of the end, hence the comparison with the
    // end of the text.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), length);
    if (error == std::errc::result_out_of_range) {
      return refuse(413, "The body is longer than any request here sends.");
    }
    if (error != std::errc() || end != text.data() + text.size()) {
      return refuse(400, "The Content-Length is not a number.");
    }
    if (length > kMostAppendBody) {
      return refuse(413, "The body is longer than any request here sends.");
    }
  }

  const bool log = head.path == kLogPath;
  const bool append = head.path == kAppendPath;
  if (log || append) {
    // The method is judged before the token, so a wrong method gets 405 even without one.
    if (log && !reads(head.method)) return refuse(405, "The log is read with GET.", "GET, HEAD");
    if (append && head.method != "POST") return refuse(405, "A record is appended with POST.", "POST");
    if (!head.authorization) {
      return refuse(401, "The log needs the token of the address that tankora --serve printed.");
    }
    if (!token_.authorizes(*head.authorization)) {
      return refuse(401, "The token is not the one tankora --serve printed.");
    }
    Decision decision;
    if (log) {
      if (length > 0) return refuse(400, "A GET has no body.");
      decision.route = Decision::Route::kLog;
      return decision;
    }
    // A missing length was left as 0 above, so it is told apart here from a written "0", which
    // goes on as an empty body.
    if (!head.content_length) return refuse(411, "The record is sent with a Content-Length.");
    decision.route = Decision::Route::kAppend;
    decision.body_length = length;
    return decision;
  }
  const PageFile* page = page_.find(head.path);
  if (!page) return refuse(404, "There is no such page here.");
  if (!reads(head.method)) return refuse(405, "The page is read with GET.", "GET, HEAD");
  if (length > 0) return refuse(400, "A GET has no body.");
  Decision decision;
  decision.route = Decision::Route::kPage;
  decision.page = page;
  return decision;
}

std::string_view status_phrase(unsigned status) {
  switch (status) {
    case 200: return "OK";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 408: return "Request Timeout";
    case 411: return "Length Required";
    case 413: return "Content Too Large";
    case 421: return "Misdirected Request";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
  }
  // A status without a case above gets this word, so a new status needs its own case.
  return "Error";
}

}  // namespace tankora
