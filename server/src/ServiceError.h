// Errors the backend answers with: an HTTP-like status, a stable numeric code
// and a short name. Thrown inside the service, turned into a JSON answer by the
// request layer; never carries secrets.
#pragma once

#include <stdexcept>
#include <string>

namespace zupi::backend {

// Stable error codes of the wire format (documented in server/README.md).
enum class ErrorCode : int {
  InvalidRequest = 1000,
  AccountNotFound = 1001,
  NotAuthenticated = 1002,
  InsufficientFunds = 1003,
  WrongPrice = 1004,
  ItemNotFound = 1005,
  ItemAlreadyOwned = 1006,
  RateLimited = 1007,
  UnknownRoute = 1008,
  NoViewsRemaining = 1009,
  PlacementNotFound = 1010,
  CloudFunctionNotFound = 1011,
  Forbidden = 1012,
  Internal = 1013,
  AdNotOpened = 1014,
  AccountBanned = 1015,
  EventQuotaExceeded = 1016,
  NameNotAvailable = 1058,
};

const char* ErrorName(ErrorCode code);

class ServiceError : public std::runtime_error {
 public:
  ServiceError(int status, ErrorCode code, const std::string& message)
      : std::runtime_error(message), status_(status), code_(code) {}

  int Status() const { return status_; }
  ErrorCode Code() const { return code_; }

 private:
  int status_;
  ErrorCode code_;
};

// Shorthands for the usual answers.
[[noreturn]] void ThrowInvalid(const std::string& message);
[[noreturn]] void ThrowError(int status, ErrorCode code, const std::string& message);

}  // namespace zupi::backend
