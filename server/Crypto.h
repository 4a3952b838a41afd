#pragma once
// Tokens, their hashes and the link codes: random from OpenSSL, compared in
// constant time.
#include <cstdint>
#include <string>
#include <string_view>

namespace server {

// 32 random bytes as 64 lower-case hex digits.
std::string RandomSecret();
// SHA-256 of the text as 64 lower-case hex digits.
std::string Sha256Hex(std::string_view text);
// Equal lengths and bytes, in time that depends only on the length.
bool ConstantTimeEqual(std::string_view a, std::string_view b);
// Six characters from an alphabet without look-alikes (no 0/O, 1/I/L).
std::string RandomLinkCode();
// Whether text has the form of a link code (checked before any lookup).
bool IsLinkCode(std::string_view text);

// A device's bearer token is "<device id>.<secret>": the id finds the row,
// the secret's hash is compared with the stored one.
struct TokenParts {
    int64_t device = 0;
    std::string secret;
};
bool SplitToken(std::string_view token, TokenParts& out);

}  // namespace server
