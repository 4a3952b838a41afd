/*
 * Makes and checks the secrets devices hold. RandomSecret and RandomLinkCode draw on RandomBytes,
 * which throws rather than leave a buffer unfilled. SplitToken cuts a presented token into the id
 * and the secret; hashing the secret with Sha256Hex and comparing with ConstantTimeEqual is left
 * to the caller.
 */
#include "Crypto.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <charconv>
#include <stdexcept>

namespace server {
namespace {

constexpr char kHex[] = "0123456789abcdef";
constexpr std::string_view kCodeAlphabet = "23456789ABCDEFGHJKMNPQRSTUVWXYZ";

// High half of the byte first: 0xAF becomes "af".
std::string Hex(const unsigned char* bytes, size_t n) {
    std::string s(n * 2, '0');
    for (size_t i = 0; i < n; ++i) {
        s[2 * i] = kHex[bytes[i] >> 4];
        s[2 * i + 1] = kHex[bytes[i] & 15];
    }
    return s;
}

void RandomBytes(unsigned char* out, size_t n) {
    if (RAND_bytes(out, static_cast<int>(n)) != 1) throw std::runtime_error("no random bytes from OpenSSL");
}

}  // namespace

std::string RandomSecret() {
    unsigned char b[32];
    RandomBytes(b, sizeof b);
    return Hex(b, sizeof b);
}

std::string Sha256Hex(std::string_view text) {
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    if (EVP_Digest(text.data(), text.size(), md, &len, EVP_sha256(), nullptr) != 1)
        throw std::runtime_error("SHA-256 failed");
    return Hex(md, len);
}

bool ConstantTimeEqual(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    return CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

std::string RandomLinkCode() {
    std::string code(6, ' ');
    for (char& c : code) {
        // Rejection sampling keeps every character equally likely.
        unsigned char r;
        // The alphabet has 31 characters and 256 % 31 is 8, so bytes 248 to 255 are drawn again;
        // kept, they would favour the first eight characters.
        do RandomBytes(&r, 1);
        while (r >= 256 - 256 % kCodeAlphabet.size());
        c = kCodeAlphabet[r % kCodeAlphabet.size()];
    }
    return code;
}

bool IsLinkCode(std::string_view text) {
    if (text.size() != 6) return false;
    for (char c : text)
        if (kCodeAlphabet.find(c) == std::string_view::npos) return false;
    return true;
}

bool SplitToken(std::string_view token, TokenParts& out) {
    const size_t dot = token.find('.');
    // An id of at most 18 digits fits int64_t.
    if (dot == std::string_view::npos || dot == 0 || dot > 18) return false;
    std::string_view id = token.substr(0, dot), secret = token.substr(dot + 1);
    if (secret.size() != 64) return false;
    for (char c : secret)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    int64_t v = 0;
    auto [end, ec] = std::from_chars(id.data(), id.data() + id.size(), v);
    // from_chars stops at the first non-digit, so "12x" is caught by the end check; it also
    // accepts a minus sign, hence the test for v <= 0. out is written only after every check has
    // passed.
    if (ec != std::errc() || end != id.data() + id.size() || v <= 0) return false;
    out.device = v;
    out.secret = std::string(secret);
    return true;
}

}  // namespace server
