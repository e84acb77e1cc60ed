#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "backends/serve/page_files.h"
#include "backends/serve/serve_address.h"
#include "backends/serve/serve_token.h"

namespace tankora {

// The head of a request, as the HTTP library hands it over once the headers are in.
struct RequestHead {
  std::string_view method;
  std::string_view path;  // as sent, without the query; never unescaped
  std::optional<std::string_view> host;
  std::optional<std::string_view> authorization;
  std::optional<std::string_view> content_length;
  bool transfer_encoding = false;  // a Transfer-Encoding header of any kind
};

// A refusal: the status and one plain sentence that says why.
struct Refusal {
  unsigned status = 400;
  std::string reason;
  std::string_view allow;  // for 405: the methods the path takes
};

// What the server does for a request, decided from its head before any body is read.
struct Decision {
  enum class Route { kRefuse, kPage, kLog, kAppend };
  Route route = Route::kRefuse;
  Refusal refusal;                   // for kRefuse
  const PageFile* page = nullptr;    // for kPage
  std::size_t body_length = 0;       // for kAppend: the Content-Length, at most kMostAppendBody
};

// The request paths of the log: its bytes, and the append of one record.
inline constexpr std::string_view kLogPath = "/api/log";
inline constexpr std::string_view kAppendPath = "/api/append";

// What the served address answers. Every request must name the served address in its Host
// header (a page of another site that has a name of its own point at this address gets
// nothing); the page's files are served to anyone who reaches the address; the log and the
// append need the token. Bodies are for the append alone, with a Content-Length of at most
// kMostAppendBody.
class ServedSite {
 public:
  ServedSite(ServeAddress address, ServeToken token, PageFiles page)
      : address_(std::move(address)), token_(std::move(token)), page_(std::move(page)) {}

  Decision decide(const RequestHead& head) const;

  const ServeAddress& address() const { return address_; }
  // The address to open, with the token in its fragment.
  std::string page_address() const;

 private:
  bool names_served_host(std::string_view host) const;

  ServeAddress address_;
  ServeToken token_;
  PageFiles page_;
};

// The standard phrase of a status the server gives ("Not Found").
std::string_view status_phrase(unsigned status);

}  // namespace tankora
