/*
 * Turns a password into a self-describing text of four parts split by "$", and checks a password
 * against such a text. Both directions go through the same derivation: a check reads the count and
 * salt back out of the stored text, derives again and compares the two hex strings.
 */
#include "admin/PasswordHash.h"

#include <openssl/evp.h>

#include <stdexcept>
#include <vector>

#include "Sha256.h"

namespace zupi::backend {
namespace {

constexpr std::size_t kHashBytes = 32;
// Also bounds a count read from stored text, so a damaged record is refused before any hashing
// starts.
constexpr int kMaxIterations = 10'000'000;

std::string Hex(const unsigned char* bytes, std::size_t n) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (std::size_t i = 0; i < n; ++i) {
    out += digits[bytes[i] >> 4];
    out += digits[bytes[i] & 15];
  }
  return out;
}

std::string Derive(std::string_view password, const std::string& saltHex, int iterations) {
  unsigned char out[kHashBytes];
  // The salt goes in as its hex characters, not as decoded bytes; decoding it here would make
  // every stored hash stop matching.
  if (PKCS5_PBKDF2_HMAC(password.data(), int(password.size()), reinterpret_cast<const unsigned char*>(saltHex.data()),
                        int(saltHex.size()), iterations, EVP_sha256(), int(kHashBytes), out) != 1) {
    throw std::runtime_error("password hashing failed");
  }
  return Hex(out, kHashBytes);
}

// Keeps empty parts: "a$$b" gives "a", "" and "b", and an empty text gives one empty part, so the
// caller's count of four is exact.
std::vector<std::string> SplitDollar(const std::string& text) {
  std::vector<std::string> parts(1);
  for (char c : text) {
    if (c == '$') {
      parts.emplace_back();
    } else {
      parts.back() += c;
    }
  }
  return parts;
}

}  // namespace

std::string HashPassword(std::string_view password, int iterations) {
  if (iterations < 1 || iterations > kMaxIterations) throw std::invalid_argument("iteration count out of range");
  std::string salt = RandomHex(16);
  return "pbkdf2-sha256$" + std::to_string(iterations) + "$" + salt + "$" + Derive(password, salt, iterations);
}

bool VerifyPassword(std::string_view password, const std::string& stored) {
  auto parts = SplitDollar(stored);
  if (parts.size() != 4 || parts[0] != "pbkdf2-sha256" || parts[2].empty()) return false;
  int iterations = 0;
  try {
    // Throws when the part holds no number or one too large for an int; either way the text counts
    // as no match.
    iterations = std::stoi(parts[1]);
  } catch (...) {
    return false;
  }
  if (iterations < 1 || iterations > kMaxIterations) return false;
  return ConstantTimeEquals(Derive(password, parts[2], iterations), parts[3]);
}

}  // namespace zupi::backend
