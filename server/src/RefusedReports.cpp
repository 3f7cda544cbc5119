#include "RefusedReports.h"

#include "Log.h"
#include "Sha256.h"

namespace zupi::backend {

void KeepRefusedReport(Storage& storage, const std::string& playerId, const std::string& error,
                       const std::string& message, const nlohmann::json& report, std::int64_t now) {
  // ASCII (escapes for the rest), so that the cut cannot split a character.
  std::string text = report.dump(-1, ' ', true, nlohmann::json::error_handler_t::replace);
  if (text.size() > kRefusedReportBytes) text.resize(kRefusedReportBytes);
  try {
    storage.Transact([&](StorageTx& tx) {
      tx.Query(
          "INSERT INTO refused_reports (report_id, player_id, at, error, message, report) VALUES (?, ?, ?, ?, ?, ?)",
          {RandomHex(16), playerId, now, error, message.substr(0, 256), text});
      // Only the newest are kept; ties at the boundary go too.
      tx.Query(
          "DELETE FROM refused_reports WHERE at <= (SELECT at FROM refused_reports ORDER BY at DESC LIMIT 1 "
          "OFFSET ?)",
          {kKeptRefusedReports});
    });
  } catch (const std::exception& e) {
    LogEvent(LogLevel::Warn, "refused_report_not_kept", {{"player", playerId}, {"what", e.what()}});
  }
}

}  // namespace zupi::backend
