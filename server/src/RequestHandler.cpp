/*
 * Turns a route name, a JSON body and a session token into one typed call on BackendService, and
 * the result or failure into a status with a JSON body. Handle finds the route in a single static
 * table, parses the body under its limits, resolves the token to a player id and runs the route's
 * handler with all three. Handlers pull their arguments through small field readers that throw at
 * the first bad field, before the service is called. Body checks come before the session check, so
 * a malformed body is refused whatever the token.
 */
#include "RequestHandler.h"

#include <functional>
#include <map>

#include "BackendService.h"
#include "Log.h"
#include "ServiceError.h"
#include "Text.h"

namespace zupi::backend {
namespace {

using Handler = std::function<Json(BackendService&, const Json&, const std::string&)>;

// ---- field readers: every one names the field it refuses --------------------

const Json* Find(const Json& body, const char* key) {
  // An explicit null counts as absent, so {"count": null} takes the fallback just as {} does. The
  // pointer refers into `body` and lives no longer than it.
  auto it = body.find(key);
  return it == body.end() || it->is_null() ? nullptr : &*it;
}

// Required means present and not null; emptiness is not tested here. An optional field that is
// absent gives "", which the caller cannot tell from an empty string that was sent.
std::string Str(const Json& body, const char* key, std::size_t maxBytes, bool required = true) {
  const Json* v = Find(body, key);
  if (!v) {
    if (required) ThrowInvalid(std::string(key) + " is required");
    return "";
  }
  if (!v->is_string()) ThrowInvalid(std::string(key) + " must be a string");
  const auto& s = v->get_ref<const std::string&>();
  // The limit counts bytes, not characters, so a two-byte letter uses up two. Testing it first
  // also bounds the text the UTF-8 check has to scan.
  if (s.size() > maxBytes) ThrowInvalid(std::string(key) + " is longer than " + std::to_string(maxBytes) + " bytes");
  if (!IsValidUtf8(s)) ThrowInvalid(std::string(key) + " is not UTF-8");
  return s;
}

std::string Id(const Json& body, const char* key, std::size_t maxBytes = 64) {
  std::string s = Str(body, key, maxBytes);
  if (!IsIdentifier(s, maxBytes))
    ThrowInvalid(std::string(key) + " has characters other than letters, digits, '-', '_', '.'");
  return s;
}

std::int64_t Int(const Json& body, const char* key, std::int64_t min, std::int64_t max,
                 std::optional<std::int64_t> fallback = std::nullopt) {
  // A fallback is returned as it is, without the range check, so callers must pass one inside
  // min..max.
  const Json* v = Find(body, key);
  if (!v) {
    if (!fallback) ThrowInvalid(std::string(key) + " is required");
    return *fallback;
  }
  if (!v->is_number_integer()) ThrowInvalid(std::string(key) + " must be an integer");
  // The parser stores non-negative integers as unsigned, and one above the signed range would wrap
  // when read as int64. Without this test 18446744073709551615 would become -1, which
  // balance-change's amount range accepts.
  if (v->is_number_unsigned() && v->get<std::uint64_t>() > std::uint64_t(max)) {
    ThrowInvalid(std::string(key) + " is out of range");
  }
  std::int64_t n = v->get<std::int64_t>();
  if (n < min || n > max)
    ThrowInvalid(std::string(key) + " must lie in " + std::to_string(min) + ".." + std::to_string(max));
  return n;
}

bool Bool(const Json& body, const char* key, bool fallback) {
  const Json* v = Find(body, key);
  if (!v) return fallback;
  if (!v->is_boolean()) ThrowInvalid(std::string(key) + " must be true or false");
  return v->get<bool>();
}

// An absent field and an empty list give the same empty result. Order and duplicates are kept, and
// one malformed key refuses the whole list.
std::vector<std::string> Keys(const Json& body, const char* key) {
  std::vector<std::string> out;
  const Json* v = Find(body, key);
  if (!v) return out;
  if (!v->is_array() || v->size() > 32) ThrowInvalid(std::string(key) + " must be a list of at most 32 keys");
  for (const auto& k : *v) {
    if (!k.is_string() || !IsIdentifier(k.get_ref<const std::string&>(), 64)) {
      ThrowInvalid(std::string(key) + " holds a malformed key");
    }
    out.push_back(k.get<std::string>());
  }
  return out;
}

// ---- routes -------------------------------------------------------------------

Json Empty() { return Json::object(); }

// Built on the first call and constant afterwards, so threads can share it without a lock.
// std::less<> lets Handle look up a string_view without making a string. A handler's last argument
// is the player id, which is empty for login.
const std::map<std::string, Handler, std::less<>>& Table() {
  static const std::map<std::string, Handler, std::less<>> table = {
      {"login",
       [](BackendService& s, const Json& b, const std::string&) {
         std::string device = Str(b, "deviceId", 128);
         // Read with Str instead of Id because a device id is checked against its own set of extra
         // characters, which includes the colon.
         if (!IsIdentifier(device, 128, "-_.:")) ThrowInvalid("deviceId has unexpected characters");
         return s.Login(device, Bool(b, "createAccount", false), Bool(b, "includeProfile", false));
       }},
      {"title-data",
       [](BackendService& s, const Json& b, const std::string&) { return s.ReadTitleData(Keys(b, "keys")); }},
      {"catalog", [](BackendService& s, const Json&, const std::string&) { return s.ReadCatalog(); }},
      {"inventory", [](BackendService& s, const Json&, const std::string& p) { return s.ReadInventory(p); }},
      {"purchase",
       [](BackendService& s, const Json& b, const std::string& p) {
         std::string currency = Str(b, "currency", 8);
         if (!IsIdentifier(currency, 8, "")) ThrowInvalid("currency is a short code like DI");
         // C++ leaves the order of argument evaluation open, so when several of these fields are
         // bad, which one the error names is up to the compiler. The currency is refused first,
         // since it is read in statements of its own.
         return s.Purchase(p, Id(b, "itemId"), currency, Int(b, "price", 0, 1'000'000'000'000LL), Id(b, "requestId"));
       }},
      {"consume",
       [](BackendService& s, const Json& b, const std::string& p) {
         return s.Consume(p, Id(b, "instanceId"), Int(b, "count", 0, 1'000'000'000'000LL));
       }},
      {"player-data-read",
       [](BackendService& s, const Json& b, const std::string& p) { return s.ReadPlayerData(p, Keys(b, "keys")); }},
      {"player-data-write",
       [](BackendService& s, const Json& b, const std::string& p) {
         const Json* data = Find(b, "data");
         if (!data || !data->is_object() || data->empty() || data->size() > 32) {
           ThrowInvalid("data must be an object of 1 to 32 keys");
         }
         // All values are gathered before the service is called, so a single bad value refuses the
         // whole write. A null becomes an entry without a value, which stays distinct from the
         // empty string.
         std::map<std::string, std::optional<std::string>> values;
         for (auto it = data->begin(); it != data->end(); ++it) {
           if (it->is_null()) {
             values[it.key()] = std::nullopt;
           } else if (it->is_string()) {
             values[it.key()] = it->get<std::string>();
           } else {
             ThrowInvalid("player-data values are text or null");
           }
         }
         s.WritePlayerData(p, values);
         return Empty();
       }},
      {"display-name", [](BackendService& s, const Json& b,
                          const std::string& p) { return s.ChangeDisplayName(p, Str(b, "displayName", 256)); }},
      {"account-by-name", [](BackendService& s, const Json& b,
                             const std::string&) { return s.FindAccountByName(Str(b, "displayName", 256)); }},
      {"avatar",
       [](BackendService& s, const Json& b, const std::string& p) {
         s.SetAvatarUrl(p, Str(b, "avatarUrl", 256));
         return Empty();
       }},
      {"player-event",
       [](BackendService& s, const Json& b, const std::string& p) {
         const Json* body = Find(b, "body");
         s.WritePlayerEvent(p, Str(b, "name", 128), body ? *body : Json::object());
         return Empty();
       }},
      {"leaderboard-top",
       [](BackendService& s, const Json& b, const std::string& p) {
         return s.ReadLeaderboard(Str(b, "statistic", 64), Int(b, "start", 0, 1'000'000'000, 0),
                                  Int(b, "count", 1, 100, 10), p);
       }},
      {"leaderboard-around",
       [](BackendService& s, const Json& b, const std::string& p) {
         return s.ReadLeaderboardAround(p, Str(b, "statistic", 64), Int(b, "count", 1, 100, 10));
       }},
      {"leaderboard-heights",
       [](BackendService& s, const Json& b, const std::string&) { return s.ReadBoardHeights(Int(b, "world", 1, 3)); }},
      {"ad-placements",
       [](BackendService& s, const Json& b, const std::string& p) {
         return s.ReadAdPlacements(p, Id(b, "appId"), Id(b, "placementName"));
       }},
      {"ad-activity",
       [](BackendService& s, const Json& b, const std::string& p) {
         s.ReportAdActivity(p, Id(b, "placementId"), Id(b, "rewardId"), Id(b, "activity", 16));
         return Empty();
       }},
      {"ad-reward", [](BackendService& s, const Json& b,
                       const std::string& p) { return s.RewardAdView(p, Id(b, "placementId"), Id(b, "rewardId")); }},
      // Ends the session of the request's own token (see Handle).
      {"logout", [](BackendService&, const Json&, const std::string&) { return Json::object(); }},
      {"run-start",
       [](BackendService& s, const Json& b, const std::string& p) {
         // Id would throw on an absent runId, so Find is asked first and "" stands for none.
         // `daily` goes on in whatever shape it came; absent and null both arrive as a null Json.
         return s.StartRun(p, Find(b, "runId") ? Id(b, "runId") : "", b.contains("daily") ? b.at("daily") : Json());
       }},
      {"balance-change",
       [](BackendService& s, const Json& b, const std::string& p) {
         return s.ChangeDiamantitos(p, Id(b, "requestId"), Id(b, "reason", 16), Id(b, "ref"),
                                    Int(b, "amount", -1'000'000, 1'000'000));
       }},
      {"cloud-function",
       [](BackendService& s, const Json& b, const std::string& p) {
         const Json* args = Find(b, "args");
         return s.RunCloudFunction(p, Id(b, "function"), args ? *args : Json::object(), Bool(b, "playerEvent", false));
       }},
  };
  return table;
}

// Rejects nesting deeper than the layer allows before the parser sees it.
void CheckDepth(std::string_view body) {
  // Only strings and brackets are tracked; validity is left to the parser. A stray closing bracket
  // can take the depth below zero, but the parser stops with an error at that same bracket.
  int depth = 0;
  bool inString = false, escaped = false;
  for (char c : body) {
    if (inString) {
      // In "a\"{" the escaped quote does not end the string, so the brace is not counted. In "a\\"
      // the second backslash is the escaped one, so the quote after it does end the string.
      if (escaped)
        escaped = false;
      else if (c == '\\')
        escaped = true;
      else if (c == '"')
        inString = false;
      continue;
    }
    if (c == '"')
      inString = true;
    else if (c == '{' || c == '[') {
      // The outermost object is level 1, so 16 levels pass and the 17th opening bracket throws.
      if (++depth > kMaxJsonDepth) ThrowInvalid("JSON nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
    } else if (c == '}' || c == ']') {
      --depth;
    }
  }
}

}  // namespace

const std::vector<RouteInfo>& RequestHandler::Routes() {
  static const std::vector<RouteInfo> routes = [] {
    std::vector<RouteInfo> out;
    // The names are borrowed from the table's keys, which stay valid because the table is static
    // and never changes. They come out in the map's sorted order.
    for (const auto& [name, handler] : Table()) out.push_back({name.c_str(), name != "login"});
    return out;
  }();
  return routes;
}

// Unknown route names get the smaller limit too.
std::size_t MaxRequestBodyBytes(std::string_view route) {
  return route == "cloud-function" ? kMaxRunReportBodyBytes : kMaxRequestBodyBytes;
}

// The checks run from cheap to costly: size, depth, then parsing. An empty body stands for {}, so
// routes without required fields can be called with none; a body of spaces alone is not empty and
// fails as invalid JSON.
Json ParseRequestBody(std::string_view body, std::size_t maxBytes) {
  if (body.size() > maxBytes) ThrowInvalid("request body larger than " + std::to_string(maxBytes) + " bytes");
  if (body.empty()) return Json::object();
  CheckDepth(body);
  Json j = Json::parse(body.begin(), body.end(), nullptr, false);
  if (j.is_discarded()) ThrowInvalid("request body is not valid JSON");
  if (!j.is_object()) ThrowInvalid("request body must be a JSON object");
  return j;
}

// The status is repeated inside the body, and the code is sent both as a number and as its name.
// Each inner list must start with a string key, or nlohmann would build an array instead of an
// object.
ApiResponse ErrorResponse(int status, int code, const std::string& message) {
  return {
      status,
      {{"status", status}, {"error", {{"code", code}, {"name", ErrorName(ErrorCode(code))}, {"message", message}}}}};
}

ApiResponse RequestHandler::Handle(std::string_view route, std::string_view body, std::string_view sessionToken) const {
  const auto& table = Table();
  auto it = table.find(route);
  if (it == table.end()) {
    // The name is cut to 64 bytes so that a long one is not echoed back whole.
    return ErrorResponse(404, int(ErrorCode::UnknownRoute), "no route " + std::string(route.substr(0, 64)));
  }
  try {
    Json request = ParseRequestBody(body, MaxRequestBodyBytes(it->first));
    std::string playerId;
    // Answered here because handlers receive the player id and not the token that Logout needs.
    // The table entry still matters: it lets the lookup above succeed and puts the route in
    // Routes.
    if (it->first == "logout") {
      service_.Logout(std::string(sessionToken));
      return {200, {{"loggedOut", true}}};
    }
    if (it->first != "login") playerId = service_.Authenticate(std::string(sessionToken));
    return {200, it->second(service_, request, playerId)};
  } catch (const ServiceError& e) {
    // The order of the handlers matters: Json::exception is itself a std::exception, so behind the
    // general handler a wrongly shaped field would be answered as 500 instead of 400.
    return ErrorResponse(e.Status(), int(e.Code()), e.what());
  } catch (const Json::exception& e) {
    return ErrorResponse(400, int(ErrorCode::InvalidRequest), std::string("malformed field: ") + e.what());
  } catch (const std::exception& e) {
    // The exception's text goes to the log only; the caller gets a fixed message that shows
    // nothing of the service's internals.
    LogEvent(LogLevel::Error, "internal_error", {{"route", it->first}, {"what", e.what()}});
    return ErrorResponse(500, int(ErrorCode::Internal), "internal error");
  }
}

}  // namespace zupi::backend
