/*
 * Gives each error code its short name and throws ServiceError on behalf of code that turns a
 * request down. The throwing helpers never return, so what follows a guarded call can rely on the
 * condition just checked.
 */
#include "ServiceError.h"

namespace zupi::backend {

const char* ErrorName(ErrorCode code) {
  switch (code) {
    case ErrorCode::InvalidRequest:
      return "InvalidRequest";
    case ErrorCode::AccountNotFound:
      return "AccountNotFound";
    case ErrorCode::NotAuthenticated:
      return "NotAuthenticated";
    case ErrorCode::InsufficientFunds:
      return "InsufficientFunds";
    case ErrorCode::WrongPrice:
      return "WrongPrice";
    case ErrorCode::ItemNotFound:
      return "ItemNotFound";
    case ErrorCode::ItemAlreadyOwned:
      return "ItemAlreadyOwned";
    case ErrorCode::RateLimited:
      return "RateLimited";
    case ErrorCode::UnknownRoute:
      return "UnknownRoute";
    case ErrorCode::AdNotOpened:
      return "AdNotOpened";
    case ErrorCode::AccountBanned:
      return "AccountBanned";
    case ErrorCode::NoViewsRemaining:
      return "NoViewsRemaining";
    case ErrorCode::PlacementNotFound:
      return "PlacementNotFound";
    case ErrorCode::CloudFunctionNotFound:
      return "CloudFunctionNotFound";
    case ErrorCode::Forbidden:
      return "Forbidden";
    case ErrorCode::Internal:
      return "Internal";
    case ErrorCode::EventQuotaExceeded:
      return "EventQuotaExceeded";
    case ErrorCode::NameNotAvailable:
      return "NameNotAvailable";
  }
  // Reached only by a value outside the enumerators, such as 1017 cast to ErrorCode. With no
  // default above, a compiler that checks enum switches can point out a new code without a case.
  return "Unknown";
}

// Fixes the answer at status 400 and code 1000; ThrowError takes both from the caller.
void ThrowInvalid(const std::string& message) { throw ServiceError(400, ErrorCode::InvalidRequest, message); }

void ThrowError(int status, ErrorCode code, const std::string& message) { throw ServiceError(status, code, message); }

}  // namespace zupi::backend
