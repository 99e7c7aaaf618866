#pragma once

#include <QString>

// Passwords of the operators. New and changed passwords are stored as Argon2id strings; the
// salted-prefix MD5 digests of older installations still verify, once, and are then replaced.

// The password an empty box stands for (one digit). A new account set's operators start
// with it, stored as an empty text until their first login.
extern const QString DefaultPassword;

// Lower-case hex MD5 of the GBK bytes of prefix + password: the older stored form.
QString LegacyDigest(const QString &prefix, const QString &password);

// A fresh Argon2id string (libsodium, interactive limits) for the password.
QString HashPassword(const QString &password);

// The work a new hash costs. The program always uses the interactive limits; the test
// programs, which hash and verify passwords hundreds of times, lower it for their own process
// (a stored hash carries its limits, so verifying follows whatever made it).
enum class PasswordHashCost { Interactive, Minimal };
void SetPasswordHashCost(PasswordHashCost cost);

// True when `typed` matches `stored`: an Argon2id string, a legacy 32-hex digest under
// `legacyPrefix`, or an empty text ("default password, not yet set"). An empty typed password
// counts as DefaultPassword. *needsRehash is set when the caller must store HashPassword(typed)
// in place of `stored` (a legacy digest or the empty initial password matched).
bool VerifyPassword(const QString &stored, const QString &typed, const QString &legacyPrefix,
                    bool *needsRehash = nullptr);
