// Contract cases for accounts, sessions, title data, catalog, player data,
// display names, player events and the request layer's limits, run once
// in-process and once over HTTP.
#include <thread>

#include "BackendTestSupport.h"
#include "DisplayNameCases.h"
#include "Text.h"

namespace zupi::backend::testing {
namespace {

using nlohmann::json;

// Adds nothing to ContractTest. The type of its own gives these cases a suite name and lets the
// instantiation at the end of the file choose the transports they run on.
class AccountsContract : public ContractTest {};

// A repeated login with the same device id finds the account again but gets a fresh session token,
// so the id is stable while the token is not.
TEST_P(AccountsContract, LoginCreatesTheAccountOnceAndReusesIt) {
  Player first = H().Login("device-A");
  EXPECT_TRUE(first.login["created"].get<bool>());
  EXPECT_EQ(first.login["profile"]["playerId"], first.id);
  EXPECT_TRUE(first.login["profile"]["displayName"].is_null());
  EXPECT_EQ(first.Balance(), 150);  // initialDiamantitos of the title data

  Player again = H().Login("device-A");
  EXPECT_FALSE(again.login["created"].get<bool>());
  EXPECT_EQ(again.id, first.id);
  EXPECT_NE(again.login["sessionToken"], first.login["sessionToken"]);
  EXPECT_NE(H().Login("device-B").id, first.id);

  auto client = H().NewClient();
  // With createAccount false the login is a mere lookup: a device without an account gets 404 and
  // the client is left with no session, instead of a new player appearing.
  auto unknown = AwaitAnswer(*client, "login", {{"deviceId", "device-C"}, {"createAccount", false}});
  EXPECT_EQ(unknown.error.status, 404);
  EXPECT_EQ(unknown.error.code, 1001);
  EXPECT_FALSE(client->HasSession());
}

TEST_P(AccountsContract, ConcurrentFirstLoginsOfOneDeviceMakeOneAccount) {
  constexpr int kClients = 16;
  std::vector<std::unique_ptr<BackendClient>> clients;
  // Sized before the first login because the callbacks keep a reference to this vector. Each
  // writes its own slot i, so the order in which the answers arrive does not matter.
  std::vector<BackendAnswer> answers(kClients);
  for (int i = 0; i < kClients; ++i) clients.push_back(H().NewClient());
  // All 16 logins are started before the first client is drained, so that they can overlap on the
  // one device id.
  for (int i = 0; i < kClients; ++i) {
    clients[i]->Login("shared-device", true, false, [&answers, i](const BackendAnswer& a) { answers[i] = a; });
  }
  for (auto& c : clients) DrainClient(*c);
  int created = 0;
  for (const auto& a : answers) {
    // Stops at a failed answer, since the lines below read data that a refusal need not carry.
    ASSERT_TRUE(a.ok) << a.error.message;
    EXPECT_EQ(a.data["playerId"], answers[0].data["playerId"]);
    created += a.data["created"].get<bool>() ? 1 : 0;
  }
  EXPECT_EQ(created, 1);
  // The answers alone could agree while a second row was left behind by a lost race, so the table
  // is counted too.
  EXPECT_EQ(H().Rows("players"), 1);
}

TEST_P(AccountsContract, EveryCallButLoginNeedsAValidUnexpiredSession) {
  auto client = H().NewClient();
  // Empty bodies will do here: the missing session must be answered with 401 even where the body
  // would lack something, such as the function name of cloud-function.
  for (const char* route : {"inventory", "catalog", "title-data", "player-data-read", "cloud-function"}) {
    auto a = AwaitAnswer(*client, route, json::object());
    EXPECT_EQ(a.error.status, 401) << route;
    EXPECT_EQ(a.error.code, 1002) << route;
  }
  Player p = H().Login("device-session");
  EXPECT_TRUE(p.Call("catalog").ok);
  // 25 hours are 90,000 s, an hour past the 86,400 s of a day, so the token that worked on the
  // line above has expired.
  H().AdvanceSeconds(25 * 3600);  // sessions last a day
  EXPECT_EQ(p.Call("catalog").error.status, 401);
}

// A token that leaked used to answer for a day after the device logged in
// again. A login ends the device's earlier sessions; a logout ends its own.
TEST_P(AccountsContract, ANewLoginEndsTheDevicesEarlierSessionsAndLogoutEndsItsOwn) {
  Player first = H().Login("device-relog");
  // The bystander shows that a login or logout ends sessions of its own device and leaves those of
  // other players alone.
  Player other = H().Login("device-bystander");
  ASSERT_TRUE(first.Call("catalog").ok);
  Player second = H().Login("device-relog");
  // Another process trusts a session it has seen for a few seconds at most.
  if (H().Mode() == Transport::Cluster) H().Advance(H().Service().Config().sessionRecheckMs + 1);
  EXPECT_EQ(first.Call("catalog").error.status, 401);
  EXPECT_TRUE(second.Call("catalog").ok);

  auto out = second.Call("logout");
  ASSERT_TRUE(out.ok) << out.error.message;
  EXPECT_FALSE(second.client->HasSession());
  // The client has dropped its session by now, so the old token is taken from the login answer and
  // sent raw. This proves that the service ended the session, not just that the client forgot it.
  EXPECT_EQ(H().Raw("catalog", "{}", second.login["sessionToken"]).status, 401);
  EXPECT_EQ(H().Raw("logout", "{}", second.login["sessionToken"]).status, 401);
  EXPECT_TRUE(other.Call("catalog").ok);
  // Three sessions were opened, two for device-relog and one for the bystander. One row remains,
  // so ended sessions leave the table.
  EXPECT_EQ(H().Rows("sessions"), 1);
}

TEST_P(AccountsContract, ASessionActsOnlyForItsOwnPlayer) {
  Player a = H().Login("device-owner");
  Player b = H().Login("device-other");
  ASSERT_TRUE(a.Call("purchase", {{"itemId", "Alubia"}, {"currency", "DI"}, {"price", 20}, {"requestId", "r1"}}).ok);
  std::string instance = a.Item("Alubia")["instanceId"];

  // The instance id is genuine but belongs to a. The service answers not found, and the checks
  // below make sure neither player's items nor b's balance moved.
  auto stolen = b.Call("consume", {{"instanceId", instance}, {"count", 1}});
  EXPECT_EQ(stolen.error.status, 404);
  EXPECT_EQ(a.Item("Alubia")["remainingUses"], 1);
  EXPECT_TRUE(b.Item("Alubia").is_null());
  EXPECT_EQ(b.Balance(), 150);

  // The same request id is a different request for another player.
  ASSERT_TRUE(b.Call("purchase", {{"itemId", "Burbuja"}, {"currency", "DI"}, {"price", 15}, {"requestId", "r1"}}).ok);
  // Were request ids shared between players, b would get a's Alubia answer replayed and hold no
  // Burbuja.
  EXPECT_FALSE(b.Item("Burbuja").is_null());
}

TEST_P(AccountsContract, TitleDataCarriesTheTuningTheGameAccepts) {
  Player p = H().Login("device-title");
  auto a = p.Call("title-data", {{"keys", {"InitialUserData"}}});
  ASSERT_TRUE(a.ok);
  // The value of a title data key is itself a string of JSON, so it is parsed a second time.
  json init = json::parse(a.data["data"]["InitialUserData"].get<std::string>());
  EXPECT_EQ(init["minVersion"], "1.0.0");
  // The game takes each pair only when 0 < first < second.
  EXPECT_EQ(init["sky_BeginNightMeters"], 100);
  EXPECT_EQ(init["sky_EndNightMeters"], 200);
  EXPECT_EQ(init["min_DiamantitosTimeBetween"], 10);
  EXPECT_EQ(init["max_DiamantitosTimeBetween"], 60);
  EXPECT_EQ(init["min_EnemiesProb"], 72);
  EXPECT_EQ(init["max_EnemiesProb"], 75);
  // Just the type is checked: the flags may be switched either way without breaking this case, but
  // a number or a string in their place would.
  for (const char* flag : {"ads_FirstDayDead", "ads_After5Plays", "ads_Adventure", "showOnLanding", "showTutorial"}) {
    EXPECT_TRUE(init[flag].is_boolean()) << flag;
  }
  // An unknown key is left out of the answer rather than refused.
  EXPECT_TRUE(p.Call("title-data", {{"keys", {"NoSuchKey"}}}).data["data"].empty());
}

TEST_P(AccountsContract, CatalogFollowsTheTitleConventions) {
  Player p = H().Login("device-catalog");
  auto a = p.Call("catalog");
  ASSERT_TRUE(a.ok);
  std::map<std::string, json> byId;
  int hats = 0, compas = 0, lootBoxes = 0;
  for (const auto& item : a.data["items"]) {
    byId[item["itemId"]] = item;
    // customData travels as a string of JSON inside the item, not as a nested object.
    json custom = json::parse(item["customData"].get<std::string>());
    for (const char* key : {"EnglishDesc", "EnglishName", "Index", "Units", "IsDisable"}) {
      EXPECT_TRUE(custom.contains(key)) << item["itemId"] << " lacks " << key;
    }
    EXPECT_TRUE(item["prices"].contains("DI")) << item["itemId"];
    std::string cls = item["itemClass"];
    // rfind with position 0 tests for a prefix, and the boolean result adds 0 or 1 to the count.
    hats += cls.rfind("hat.", 0) == 0;
    compas += cls.rfind("compa.", 0) == 0;
    // The tag and the item id must agree: an item tagged lootbox also has .lootbox. in its id.
    bool tagged = std::find(item["tags"].begin(), item["tags"].end(), "lootbox") != item["tags"].end();
    if (tagged) {
      ++lootBoxes;
      EXPECT_NE(item["itemId"].get<std::string>().find(".lootbox."), std::string::npos);
    }
  }
  // Hats and companions have lower bounds so that the catalog can grow, while the loot box must be
  // exactly one.
  EXPECT_GE(hats, 3);
  EXPECT_GE(compas, 2);
  EXPECT_EQ(lootBoxes, 1);
  for (const char* power : {"Alubia", "Burbuja", "Chocolate", "Huesitos"}) {
    // The presence check has to come first, because operator[] on the map would insert a null item
    // for a missing id.
    ASSERT_TRUE(byId.count(power)) << power;
    EXPECT_EQ(byId[power]["usesPerGrant"], 1);
    EXPECT_TRUE(byId[power]["stackable"].get<bool>());
    // A bundle lists its power once per unit, so Alubia.x5 holds five entries of Alubia. At one
    // use per grant that makes five uses.
    for (int n : {5, 10}) {
      std::string bundle = std::string(power) + ".x" + std::to_string(n);
      ASSERT_TRUE(byId.count(bundle)) << bundle;
      EXPECT_EQ(byId[bundle]["bundle"].size(), std::size_t(n));  // the shop tags bundles by their size
      EXPECT_EQ(byId[bundle]["bundle"][0], power);
    }
  }
  EXPECT_EQ(byId["hat.pirata"]["displayName"], "Gorro pirata");
  EXPECT_FALSE(byId["hat.pirata"]["stackable"].get<bool>());
}

TEST_P(AccountsContract, PlayerDataReadsAndWritesOnlyTheTitleKeys) {
  Player p = H().Login("device-data");
  ASSERT_TRUE(p.Call("player-data-write", {{"data", {{"currentSkinId", "hat.pirata"}, {"maxPoints", "900"}}}}).ok);
  auto some = p.Call("player-data-read", {{"keys", {"currentSkinId"}}});
  EXPECT_EQ(some.data["data"], json({{"currentSkinId", "hat.pirata"}}));
  // A read without keys returns all the player's data, here the two values written above.
  EXPECT_EQ(p.Call("player-data-read").data["data"].size(), 2u);

  // The closet clears the worn skin with a null value.
  ASSERT_TRUE(p.Call("player-data-write", {{"data", {{"currentSkinId", nullptr}}}}).ok);
  // Null removes the key; it is not stored as a null value.
  EXPECT_FALSE(p.Call("player-data-read").data["data"].contains("currentSkinId"));

  std::string before = H().Fingerprint();
  // adsData is a real key, but one the service keeps itself, so a client's write gets 403. The
  // unknown tag and the 5000-character value that follow are bad requests with 400. One
  // fingerprint covers all three.
  auto forged = p.Call("player-data-write", {{"data", {{"adsData", "{\"points\":99999999}"}}}});
  EXPECT_EQ(forged.error.status, 403);
  auto unknown = p.Call("player-data-write", {{"data", {{"notATag", "1"}}}});
  EXPECT_EQ(unknown.error.status, 400);
  auto huge = p.Call("player-data-write", {{"data", {{"unblockedWorlds", std::string(5000, 'x')}}}});
  EXPECT_EQ(huge.error.status, 400);
  EXPECT_EQ(H().Fingerprint(), before);
}

TEST_P(AccountsContract, DisplayNamesAreNormalisedAndUniqueByHowTheyLook) {
  Player a = H().Login("device-name-a");
  Player b = H().Login("device-name-b");
  // The name is sent as a plain A followed by a combining accent, with blanks before, between and
  // after the words.
  auto set = a.Call("display-name", {{"displayName", "  A\u0301ngel   Zupi "}});
  ASSERT_TRUE(set.ok) << set.error.message;
  EXPECT_EQ(set.data["displayName"], "Ángel Zupi") << "composed, trimmed, one space";
  EXPECT_TRUE(a.Call("display-name", {{"displayName", "Ángel Zupi"}}).ok) << "one's own name is no clash";

  const char* lookAlikes[] = {
      "Ángel Zupi",       "ÁNGEL ZUPI",      " ángel zupi", "Angel Zupi",  // case, blanks, accents
      "A\u0301ngel Zupi",                                                  // decomposed
      "\u0430ngel Zupi",  "Ang\u0435l Zupi",                               // Cyrillic а, е
      "\u0391ngel Zupi",  "Angel Ζupi",                                    // Greek capital alpha, zeta
  };
  // Each look-alike must both clash and lead to a's account, so the uniqueness check and the
  // lookup have to fold names in the same way. If they differed, a name could be taken yet
  // impossible to find.
  for (const char* clash : lookAlikes) {
    auto taken = b.Call("display-name", {{"displayName", clash}});
    EXPECT_FALSE(taken.ok) << clash;
    EXPECT_EQ(taken.error.code, 1058) << clash;
    auto found = b.Call("account-by-name", {{"displayName", clash}});
    EXPECT_EQ(found.data["playerId"], a.id) << clash;
  }
  EXPECT_TRUE(b.Call("display-name", {{"displayName", "Angela Zupi"}}).ok) << "another name";

  ASSERT_TRUE(a.Call("avatar", {{"avatarUrl", "avatar_perro_03"}}).ok);
  auto found = b.Call("account-by-name", {{"displayName", "angel ZUPI"}});
  ASSERT_TRUE(found.ok);
  // The answer carries the name as its owner set it, not the spelling that was asked for.
  EXPECT_EQ(found.data["displayName"], "Ángel Zupi");
  EXPECT_EQ(found.data["avatarUrl"], "avatar_perro_03");
  EXPECT_EQ(b.Call("account-by-name", {{"displayName", "Nadie"}}).error.code, 1001);
}

TEST_P(AccountsContract, RefusedDisplayNamesChangeNothing) {
  Player a = H().Login("device-name-refused");
  ASSERT_TRUE(a.Call("display-name", {{"displayName", "Ana"}}).ok);
  const std::string before = H().Fingerprint();
  for (const auto& c : testing::DisplayNameCases()) {
    // Accepted names are left for the second loop, since they would change the fingerprint
    // compared after this one.
    if (c.refusal == NameRefusal::None || !IsValidUtf8(c.name)) continue;  // JSON carries only UTF-8
    auto r = a.Call("display-name", {{"displayName", c.name}});
    EXPECT_EQ(r.error.status, 400) << c.why << ": " << c.name;
  }
  EXPECT_EQ(H().Fingerprint(), before);
  EXPECT_EQ(a.Call("account-by-name", {{"displayName", "Ana"}}).data["playerId"], a.id) << "the name stays";
  // One player takes the accepted names in turn, so two that look alike do not clash, a player's
  // own name being no clash.
  for (const auto& c : testing::DisplayNameCases()) {
    if (c.refusal != NameRefusal::None) continue;
    auto r = a.Call("display-name", {{"displayName", c.name}});
    EXPECT_TRUE(r.ok) << c.why << ": " << c.name << " " << r.error.message;
  }
}

TEST_P(AccountsContract, PlayerEventsAreStoredWhenWellFormed) {
  Player p = H().Login("device-events");
  auto ok =
      p.Call("player-event", {{"name", "title.5A1D.on_game_start"}, {"body", {{"World", 1}, {"date", "2026.3.7"}}}});
  ASSERT_TRUE(ok.ok) << ok.error.message;
  EXPECT_EQ(H().Rows("player_events"), 1);
  // The three faults are a name without the title prefix, a body that is an array instead of an
  // object, and a body that is too large: 3000 characters of padding, where 2000 are still
  // accepted in the case below.
  for (const json& bad : {json{{"name", "on_game_start"}, {"body", json::object()}},
                          json{{"name", "title.x.start"}, {"body", json::array()}},
                          json{{"name", "title.x.start"}, {"body", {{"pad", std::string(3000, 'a')}}}}}) {
    // The dump is cut to 60 characters to keep the padding out of the failure message.
    EXPECT_EQ(p.Call("player-event", bad).error.status, 400) << bad.dump().substr(0, 60);
  }
  EXPECT_EQ(H().Rows("player_events"), 1);
}

// One account could store about 5 GB of 2 KiB events a day. The events of a
// player are capped per UTC day in number and in bytes; beyond either, the
// route answers 429 with the cap, and a cloud function's own event is no
// longer kept (the call itself is still answered).
TEST_P(AccountsContract, PlayerEventsBeyondTheDailyCapsAreRefusedWithTheCap) {
  ServiceConfig config;
  config.eventsPerDay = 20;
  config.eventBytesPerDay = 10'000;
  // The fixture's harness is replaced by one with small caps on the same transport. This must
  // happen before the login, as the player belongs to the harness that made it.
  harness_ = std::make_unique<BackendHarness>(GetParam(), config);
  Player p = H().Login("device-chatty");
  auto event = [&](std::size_t pad) {
    return p.Call("player-event", {{"name", "title.5A1D.filler"}, {"body", {{"pad", std::string(pad, 'a')}}}});
  };
  // Four events hold 8,000 bytes of padding and fit. A fifth brings the padding alone to 10,000,
  // and the JSON around it goes over the byte cap.
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(event(2000).ok) << i;
  auto big = event(2000);
  EXPECT_EQ(big.error.status, 429);
  EXPECT_EQ(big.error.name, "EventQuotaExceeded");
  EXPECT_NE(big.error.message.find("10000 bytes a day"), std::string::npos) << big.error.message;
  // The refused event used up neither cap: 16 small ones still fit, making 4 + 16 = 20. The next
  // is refused for the number of events, not for their bytes.
  for (int i = 0; i < 16; ++i) ASSERT_TRUE(event(10).ok) << i;
  EXPECT_EQ(event(10).error.code, 1016);
  EXPECT_EQ(H().Rows("player_events"), 20);

  auto function = p.Call("cloud-function", {{"function", "isAdDisponsable"}, {"playerEvent", true}});
  EXPECT_TRUE(function.ok);
  EXPECT_EQ(H().Rows("player_events"), 20);

  H().NextDay();
  EXPECT_TRUE(event(2000).ok);
  // The new day resets the caps but deletes nothing: the 20 earlier rows stay and one is added.
  EXPECT_EQ(H().Rows("player_events"), 21);
}

TEST_P(AccountsContract, MalformedOrOversizedRequestsAreRefusedAndChangeNothing) {
  Player p = H().Login("device-malformed");
  std::string before = H().Fingerprint();
  std::string token = p.login["sessionToken"];
  // Raw bodies, below the client's JSON building, into each transport.
  struct Case {
    const char* what;
    std::string body;
  };
  std::vector<Case> cases = {
      {"broken JSON", R"({"itemId": "Alubia", "price": )"},
      {"not an object", R"(["purchase"])"},
      {"wrong field type", R"({"itemId": 7, "currency": "DI", "price": 20, "requestId": "x"})"},
      {"deep nesting", std::string(200, '[') + std::string(200, ']')},
      {"oversized", R"({"itemId": "Alubia", "currency": "DI", "price": 20, "requestId": "big", "pad": ")" +
                        std::string(100 * 1024, 'a') + "\"}"},
      {"far oversized", "{\"pad\": \"" + std::string(1024 * 1024, 'a') + "\"}"},
  };
  for (const auto& c : cases) {
    // The token is valid, so a refusal here comes from the body and not from the session.
    ApiResponse r = H().Raw("purchase", c.body, token);
    EXPECT_EQ(r.status, 400) << c.what;
    EXPECT_EQ(r.body["error"]["code"], 1000) << c.what;
    EXPECT_FALSE(r.body["error"]["message"].get<std::string>().empty()) << c.what;
  }
  EXPECT_EQ(H().Fingerprint(), before);
  // The oversized body is otherwise a proper purchase of 20. Had it been read with its padding
  // ignored, the balance would be 130.
  EXPECT_EQ(p.Balance(), 150);
}

// A run report carries the run's replay: the cloud functions' route takes
// bodies four times the others' limit, and no more.
TEST_P(AccountsContract, ARunReportHasRoomForALongRunsReplay) {
  Player p = H().Login("device-long-run");
  const std::string token = p.login["sessionToken"];
  auto body = [](std::size_t pad) {
    return R"({"function": "isAdDisponsable", "args": {"pad": ")" + std::string(pad, 'a') + "\"}}";
  };
  // 200 KiB pass and 300 KiB do not, so this route's limit lies between them. A quarter of that is
  // 50 to 75 KiB, which agrees with the 100 KiB purchase refused in the case above.
  ApiResponse fits = H().Raw("cloud-function", body(200 * 1024), token);
  EXPECT_EQ(fits.status, 200) << fits.body;
  ApiResponse over = H().Raw("cloud-function", body(300 * 1024), token);
  EXPECT_EQ(over.status, 400) << over.body;
  EXPECT_EQ(over.body["error"]["code"], 1000);
}

// Gives the cases above their parameter values, one run for each transport; without it they would
// have none and would not run.
INSTANTIATE_TEST_SUITE_P(Transports, AccountsContract, ::testing::ValuesIn(ContractTransports()), TransportName);

}  // namespace
}  // namespace zupi::backend::testing
