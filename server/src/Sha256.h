// SHA-256 digest and secure random identifiers for the backend service.
// Stateless free functions; safe to call from any thread.
#pragma once

#include <string>
#include <string_view>

namespace zupi::backend {

// Lower-case hex SHA-256 of the bytes; session tokens are stored only as this.
std::string Sha256Hex(std::string_view data);

// `bytes` random bytes from the operating system's generator, as lower-case hex.
std::string RandomHex(std::size_t bytes);

// Compares two texts in time independent of where they differ.
bool ConstantTimeEquals(std::string_view a, std::string_view b);

}  // namespace zupi::backend
