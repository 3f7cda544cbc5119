// Operators' passwords, kept only as a slow salted hash: PBKDF2-HMAC-SHA256
// with a random 16-byte salt, stored as "pbkdf2-sha256$ITERATIONS$SALT$HASH"
// (hex). The count lives in the stored text, so raising the default later
// leaves older hashes verifiable. Stateless; safe from any thread.
#pragma once

#include <string>
#include <string_view>

namespace zupi::backend {

// About 0.3 s of one core per hash on the machines we run on: that is what
// each guess costs someone holding a copy of the database.
inline constexpr int kDefaultPasswordIterations = 600'000;

std::string HashPassword(std::string_view password, int iterations = kDefaultPasswordIterations);

// Compares in time independent of where the hashes differ. A malformed
// stored text never matches.
bool VerifyPassword(std::string_view password, const std::string& stored);

}  // namespace zupi::backend
