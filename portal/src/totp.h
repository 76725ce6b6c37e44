// Time-based one-time codes (RFC 6238: HMAC-SHA1, 30-second steps, six digits), as every
// authenticator app makes them, and the recovery codes that stand in for a lost phone.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace portal {

inline constexpr std::int64_t TOTP_STEP_SECONDS = 30;

// A new secret: 160 random bits in base32 (32 letters and digits), as apps take it.
std::string new_totp_secret();
// The code of the secret for the 30-second step (Unix time / 30).
std::string totp_code(const std::string& secret_base32, std::int64_t step);
// The step whose code `code` is, among the one of `now` and those just before and after (a
// phone's clock a little off); nullopt when none.
std::optional<std::int64_t> totp_step_of(const std::string& secret_base32, const std::string& code,
                                         std::int64_t now);
// The address an authenticator app reads (typed in or opened on the phone).
std::string totp_uri(const std::string& secret_base32, const std::string& account,
                     const std::string& issuer);

// Ten codes "abcd-efgh" to write down; each logs in once in place of an app's code.
std::vector<std::string> new_recovery_codes();
// A recovery code as kept (its SHA-256): spaces, dashes and letter case do not count.
std::string recovery_code_hash(const std::string& code);

}  // namespace portal
