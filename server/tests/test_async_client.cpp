// The client over a transport that answers later on the sending thread (the
// browser page's fetch): one request with the transport at a time, in the
// order sent, each carrying the session of the login answered before it.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "BackendClient.h"

namespace zupi::backend::testing {
namespace {

class HeldAnswers : public BackendClient {
 public:
  HeldAnswers() { StartAsync(); }

  struct Sent {
    std::string route;
    std::string token;
    Finished finished;
  };
  std::deque<Sent> withTransport;
  std::vector<std::string> order;

  // Answers the oldest request with the transport.
  void Answer(int status, const std::string& body) {
    ASSERT_FALSE(withTransport.empty());
    Sent s = std::move(withTransport.front());
    withTransport.pop_front();
    s.finished({status, body});
  }

 protected:
  Exchanged Exchange(const std::string&, const std::string&, const std::string&) override {
    ADD_FAILURE() << "an asynchronous transport is never asked to exchange on a worker";
    return {0, ""};
  }
  void BeginExchange(const std::string& route, const std::string&, const std::string& token,
                     Finished finished) override {
    order.push_back(route);
    withTransport.push_back({route, token, std::move(finished)});
  }
};

TEST(AsyncTransport, SendsOneRequestAtATimeInOrderWithTheSessionOfTheLoginBefore) {
  HeldAnswers client;
  std::vector<std::string> answered;
  auto note = [&](const char* what) {
    return [&answered, what](const BackendAnswer& a) {
      answered.push_back(std::string(what) + (a.ok ? " ok" : " " + a.error.name));
    };
  };
  client.Login("device", true, false, note("login"));
  client.ReadCatalog(note("catalog"));
  client.ReadInventory(note("inventory"));
  ASSERT_EQ(client.withTransport.size(), 1u) << "the next request waits for the answer to the one before";
  EXPECT_EQ(client.Pending(), 3u);

  client.Answer(200, R"({"sessionToken":"t-1","playerId":"P1"})");
  ASSERT_EQ(client.withTransport.size(), 1u);
  EXPECT_EQ(client.withTransport.front().route, "catalog");
  EXPECT_EQ(client.withTransport.front().token, "t-1");
  EXPECT_EQ(client.PlayerId(), "P1");

  client.Answer(0, "no service here");
  EXPECT_FALSE(client.Reachable());
  client.Answer(200, "{}");
  EXPECT_TRUE(client.Reachable());
  EXPECT_TRUE(client.withTransport.empty());
  EXPECT_EQ(client.order, (std::vector<std::string>{"login", "catalog", "inventory"}));

  EXPECT_TRUE(answered.empty()) << "answers wait for Poll";
  EXPECT_EQ(client.Poll(), 3);
  EXPECT_EQ(answered, (std::vector<std::string>{"login ok", "catalog Unreachable", "inventory ok"}));
  EXPECT_EQ(client.Pending(), 0u);
}

}  // namespace
}  // namespace zupi::backend::testing
