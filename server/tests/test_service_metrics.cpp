// The players' listener counts what it answers and refuses for /metrics:
// per route (a route it does not know counts as "unknown", so clients cannot
// grow the table), latency buckets that add up, open connections, refusals.
#include <httplib.h>

#include <regex>
#include <sstream>
#include <thread>

#include "BackendTestSupport.h"
#include "ServiceMetrics.h"

namespace zupi::backend::testing {
namespace {

using nlohmann::json;

// The value of the sample `series` (name and labels as written), or -1.
double Sample(const std::string& text, const std::string& series) {
  std::size_t at = text.find("\n" + series + " ");
  if (at == std::string::npos) return -1;
  return std::stod(text.substr(at + series.size() + 2));
}

TEST(ServiceMetrics, CountsRoutesErrorsLatencyConnectionsAndRefusals) {
  BackendHarness h(Transport::InProcess);
  RequestHandler handler(h.Service());
  HttpServerOptions options;
  options.logRequests = false;
  options.serverSecret = "metrics-secret";
  options.metrics = std::make_shared<ServiceMetrics>();
  HttpServer server(handler, options);
  int port = server.Start();
  httplib::Client raw("127.0.0.1", port);
  raw.set_keep_alive(true);
  httplib::Headers secret = {{"X-Zupi-Server-Secret", "metrics-secret"}};
  std::string login = json({{"deviceId", "device-metrics"}, {"createAccount", true}}).dump();
  for (int i = 0; i < 2; ++i) ASSERT_EQ(raw.Post("/v1/login", secret, login, "application/json")->status, 200);
  ASSERT_EQ(raw.Post("/v1/inventory", secret, "{}", "application/json")->status, 401);
  for (std::string route : {"no-such-route", "another-made-up-one"}) {
    ASSERT_EQ(raw.Post(("/v1/" + route).c_str(), secret, "{}", "application/json")->status, 404);
  }
  ASSERT_EQ(raw.Post("/v1/login", login, "application/json")->status, 403);

  std::string text = options.metrics->Render("extra_line 1\n");
  EXPECT_EQ(Sample(text, R"(zupi_http_requests_total{route="login"})"), 3) << text;
  EXPECT_EQ(Sample(text, R"(zupi_http_errors_total{route="login",class="4xx"})"), 1);
  EXPECT_EQ(Sample(text, R"(zupi_http_errors_total{route="inventory",class="4xx"})"), 1);
  EXPECT_EQ(Sample(text, R"(zupi_http_requests_total{route="unknown"})"), 2);
  EXPECT_EQ(text.find("no-such-route"), std::string::npos);
  EXPECT_EQ(Sample(text, R"(zupi_refusals_total{reason="server_secret"})"), 1);
  EXPECT_EQ(Sample(text, R"(zupi_refusals_total{reason="connection_limit"})"), 0);
  EXPECT_EQ(Sample(text, "zupi_open_connections"), 1) << "the client keeps its connection";
  EXPECT_EQ(Sample(text, R"(zupi_http_request_duration_seconds_bucket{route="login",le="+Inf"})"), 3);
  EXPECT_EQ(Sample(text, R"(zupi_http_request_duration_seconds_count{route="login"})"), 3);
  EXPECT_LE(Sample(text, R"(zupi_http_request_duration_seconds_bucket{route="login",le="0.0005"})"), 3);
  EXPECT_GT(Sample(text, R"(zupi_http_request_duration_seconds_sum{route="login"})"), 0);
  EXPECT_NE(text.find("\nextra_line 1\n"), std::string::npos);
  // Every line is a comment or a sample in the text format.
  std::regex line(R"((# (HELP|TYPE) .*)|([a-z_]+(\{[a-z]+="[^"]*"(,[a-z]+="[^"]*")*\})? [-+0-9.e]+|.*Inf))");
  std::istringstream lines(text);
  for (std::string l; std::getline(lines, l);) EXPECT_TRUE(std::regex_match(l, line)) << l;
}

TEST(ServiceMetrics, BucketsAreCumulativeAndCountersSafeAcrossThreads) {
  ServiceMetrics m;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 1000; ++i) m.CountRequest(i % 2 ? "a" : "b", i % 10 ? 200 : 500, i % 3 ? 0.0001 : 0.3);
    });
  }
  for (auto& t : threads) t.join();
  std::string text = m.Render();
  EXPECT_EQ(Sample(text, R"(zupi_http_requests_total{route="a"})"), 2000);
  EXPECT_EQ(Sample(text, R"(zupi_http_errors_total{route="b",class="5xx"})"), 400);
  // i % 3 == 0 of the 500 odd values of i below 1000 take 0.3 s: 167 of them, 4 times.
  EXPECT_EQ(Sample(text, R"(zupi_http_request_duration_seconds_bucket{route="a",le="0.0005"})"), 4 * 333);
  EXPECT_EQ(Sample(text, R"(zupi_http_request_duration_seconds_bucket{route="a",le="0.25"})"), 4 * 333);
  EXPECT_EQ(Sample(text, R"(zupi_http_request_duration_seconds_bucket{route="a",le="0.5"})"), 2000);
}

}  // namespace
}  // namespace zupi::backend::testing
