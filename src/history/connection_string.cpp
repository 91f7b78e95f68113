/*
 * Decides whether a history location is a PostgreSQL connection string, and hides any password it
 * holds, both for display and inside library messages. The URI form is split by SplitUri into
 * scheme, user information, rest and query pairs. The keyword form is tokenized by KeywordPairs
 * into key/value pairs. IsPostgresLocation and LooksLikeConnectionString classify the text, and
 * ShownLocation rebuilds it with "***" for password and sslpassword. WithoutPassword collects
 * those same secrets through Passwords, as written and percent-decoded, and blanks them in free
 * text.
 */
#include "history/connection_string.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <utility>
#include <vector>

namespace history {

namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

// Keyword-form text counts as PostgreSQL only when every one of its keys is in this list, so a
// single unknown key such as "foo=1" rejects the whole string.
constexpr const char* kKeywords[] = {
    "host",
    "hostaddr",
    "port",
    "dbname",
    "user",
    "password",
    "passfile",
    "connect_timeout",
    "client_encoding",
    "options",
    "application_name",
    "fallback_application_name",
    "keepalives",
    "keepalives_idle",
    "keepalives_interval",
    "keepalives_count",
    "tcp_user_timeout",
    "sslmode",
    "requiressl",
    "sslcompression",
    "sslcert",
    "sslkey",
    "sslpassword",
    "sslrootcert",
    "sslcrl",
    "sslcrldir",
    "sslsni",
    "requirepeer",
    "ssl_min_protocol_version",
    "ssl_max_protocol_version",
    "gssencmode",
    "krbsrvname",
    "gsslib",
    "service",
    "target_session_attrs",
    "load_balance_hosts",
    "channel_binding",
    "require_auth",
    "replication",
};

bool IsKeyword(const std::string& key) {
  return std::any_of(std::begin(kKeywords), std::end(kKeywords),
                     [&](const char* k) { return key == k; });
}

bool IsUri(const std::string& s) {
  return s.rfind("postgresql://", 0) == 0 || s.rfind("postgres://", 0) == 0;
}

bool Space(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// libpq's keyword form: key = value pairs, a value in single quotes with
// backslash escapes. nullopt when the text is not of that form.
std::optional<Pairs> KeywordPairs(const std::string& s) {
  Pairs pairs;
  std::size_t i = 0;
  const auto skip = [&] {
    while (i < s.size() && Space(s[i])) ++i;
  };
  for (skip(); i < s.size(); skip()) {
    // A key is letters, digits and underscores only, so "host-name=x" stops at the "-" and then
    // fails the "=" test below.
    const std::size_t key_start = i;
    while (i < s.size() && (std::isalnum(static_cast<unsigned char>(s[i])) || s[i] == '_')) ++i;
    std::string key = s.substr(key_start, i - key_start);
    skip();
    if (key.empty() || i >= s.size() || s[i] != '=') return std::nullopt;
    ++i;
    skip();
    std::string value;
    // In a quoted value a backslash takes the next character literally, so 'a\'b c' reads as a'b
    // c. An unclosed quote makes the whole text unreadable.
    if (i < s.size() && s[i] == '\'') {
      for (++i;; ++i) {
        if (i >= s.size()) return std::nullopt;
        if (s[i] == '\\' && i + 1 < s.size()) {
          value += s[++i];
        } else if (s[i] == '\'') {
          ++i;
          break;
        } else {
          value += s[i];
        }
      }
    } else {
      while (i < s.size() && !Space(s[i])) value += s[i++];
    }
    pairs.emplace_back(std::move(key), std::move(value));
  }
  // Empty or blank-only text is not treated as keyword form.
  if (pairs.empty()) return std::nullopt;
  return pairs;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string PercentDecoded(const std::string& s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    // Only a "%" followed by two hex digits is decoded. "%zz" and a trailing "%4" are kept as
    // written.
    if (s[i] == '%' && i + 2 < s.size() && HexDigit(s[i + 1]) >= 0 && HexDigit(s[i + 2]) >= 0) {
      out += static_cast<char>(HexDigit(s[i + 1]) * 16 + HexDigit(s[i + 2]));
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

// The parts of a URI: what comes before the user information, the user
// information (up to the last "@" before the query, so that an "@" in a
// password that is not percent-encoded still counts as the password's), the
// rest up to the query, and the query's pairs.
struct Uri {
  std::string scheme, userinfo, rest;
  Pairs query;
};

Uri SplitUri(const std::string& s) {
  Uri uri;
  const std::size_t start = s.find("://") + 3;
  uri.scheme = s.substr(0, start);
  const std::size_t question = s.find('?', start);
  const std::string body =
      s.substr(start, question == std::string::npos ? std::string::npos : question - start);
  const std::size_t at = body.rfind('@');
  if (at != std::string::npos) {
    uri.userinfo = body.substr(0, at);
    uri.rest = body.substr(at + 1);
  } else {
    uri.rest = body;
  }
  if (question != std::string::npos) {
    std::size_t i = question + 1;
    // Using <= also yields an item after a trailing "&" or a bare "?": "...db?" gives one pair
    // ("", ""). Keys and values stay percent-encoded.
    while (i <= s.size()) {
      std::size_t amp = s.find('&', i);
      if (amp == std::string::npos) amp = s.size();
      const std::string item = s.substr(i, amp - i);
      const std::size_t eq = item.find('=');
      uri.query.emplace_back(item.substr(0, eq),
                             eq == std::string::npos ? std::string() : item.substr(eq + 1));
      i = amp + 1;
    }
  }
  return uri;
}

std::vector<std::string> Passwords(const std::string& location) {
  std::vector<std::string> found;
  // For "p%40ss" both "p%40ss" and "p@ss" are collected, since a message may quote either form.
  const auto add = [&](const std::string& p) {
    if (p.empty()) return;
    found.push_back(p);
    const std::string decoded = PercentDecoded(p);
    if (decoded != p) found.push_back(decoded);
  };
  if (IsUri(location)) {
    const Uri uri = SplitUri(location);
    // The password is everything after the first ":". A userinfo without a colon holds none.
    const std::size_t colon = uri.userinfo.find(':');
    if (colon != std::string::npos) add(uri.userinfo.substr(colon + 1));
    for (const auto& [key, value] : uri.query)
      if (PercentDecoded(key) == "password" || PercentDecoded(key) == "sslpassword") add(value);
  } else if (const auto pairs = KeywordPairs(location)) {
    for (const auto& [key, value] : *pairs)
      if (key == "password" || key == "sslpassword") add(value);
  }
  // The longest first, so that a password holding another is cleared whole.
  std::sort(found.begin(), found.end(),
            [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
  return found;
}

}  // namespace

// Any postgres URI prefix is accepted without further parsing. Keyword text must parse and use
// only known keys.
bool IsPostgresLocation(const std::string& location) {
  if (IsUri(location)) return true;
  const auto pairs = KeywordPairs(location);
  return pairs && std::all_of(pairs->begin(), pairs->end(),
                              [](const auto& pair) { return IsKeyword(pair.first); });
}

bool LooksLikeConnectionString(const std::string& location) {
  if (location.find("://") != std::string::npos) return true;
  std::string lower = location;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // The test is case-insensitive and the two need not be adjacent, so "C:\Password\a=b.db" counts.
  if (lower.find("password") != std::string::npos && lower.find('=') != std::string::npos)
    return true;
  // "word=" at the start, as libpq's keyword form begins.
  std::size_t i = 0;
  while (i < location.size() && Space(location[i])) ++i;
  const std::size_t key = i;
  while (i < location.size() &&
         (std::isalnum(static_cast<unsigned char>(location[i])) || location[i] == '_'))
    ++i;
  while (i < location.size() && Space(location[i])) ++i;
  // Since leading blanks were skipped before `key`, i > key holds only when at least one word
  // character was read. "host=lab-db" passes, "data.db" and " =x" do not.
  return i > key && i < location.size() && location[i] == '=';
}

std::string ShownLocation(const std::string& location) {
  if (IsUri(location)) {
    const Uri uri = SplitUri(location);
    std::string shown = uri.scheme;
    if (!uri.userinfo.empty()) {
      const std::size_t colon = uri.userinfo.find(':');
      shown += uri.userinfo.substr(0, colon) + (colon == std::string::npos ? "" : ":***") + "@";
    }
    shown += uri.rest;
    char separator = '?';
    for (const auto& [key, value] : uri.query) {
      const std::string k = PercentDecoded(key);
      shown += separator + key + "=" + (k == "password" || k == "sslpassword" ? "***" : value);
      separator = '&';
    }
    return shown;
  }
  if (LooksLikeConnectionString(location)) {
    // Keyword text is rebuilt from the parsed pairs, so spacing is normalised. Quotes are added
    // around empty values and values containing blanks.
    const auto pairs = KeywordPairs(location);
    // Text that looks like a connection string but does not parse is never echoed, because it
    // could hold a password.
    if (!pairs) return "(a connection string that cannot be read)";
    std::string shown;
    for (const auto& [key, value] : *pairs) {
      const bool secret = key == "password" || key == "sslpassword";
      const bool quote = value.empty() || std::any_of(value.begin(), value.end(), Space);
      shown += (shown.empty() ? "" : " ") + key + "=" +
               (secret  ? "***"
                : quote ? "'" + value + "'"
                        : value);
    }
    return shown;
  }
  // Anything else, such as an SQLite file path, is shown unchanged.
  return location;
}

std::string WithoutPassword(const std::string& message, const std::string& location) {
  std::string out = message;
  // Searching resumes three characters on, past the inserted "***", so a password made of
  // asterisks cannot keep matching its own replacement.
  for (const std::string& password : Passwords(location))
    for (std::size_t at = out.find(password); at != std::string::npos;
         at = out.find(password, at + 3))
      out.replace(at, password.size(), "***");
  return out;
}

}  // namespace history
