/*
 * Checks how passwords are hashed and how a typed one is verified against what is stored. An
 * Argon2id string matches as it stands, while an older MD5 digest or an empty stored value matches
 * with the rehash flag set, which tells the caller to store a new hash. An empty typed password
 * counts as DefaultPassword.
 */
#include "common/routines/passwords.h"

#include <gtest/gtest.h>

namespace {

// Legacy digests depend on this text: the right password checked with 000000 in its place no
// longer matches.
const QString Prefix = QStringLiteral("590417");

TEST(Passwords, LegacyDigestIsLowerHexMd5OfTheGbkBytes)
{
    EXPECT_EQ(LegacyDigest(Prefix, QStringLiteral("abc")),
              QStringLiteral("cd635a3e62c0f2e2ca3edb0874614881"));
    // GBK bytes, not UTF-8: "密" is C3 DC.
    EXPECT_EQ(LegacyDigest(QString(), QStringLiteral("密")),
              QStringLiteral("b747dcfe260069dd028811f034f32753"));
}

TEST(Passwords, DefaultPasswordIsOneDigit)
{
    // Fatal on failure, because front() on an empty string is undefined.
    ASSERT_EQ(DefaultPassword.size(), 1);
    EXPECT_TRUE(DefaultPassword.front().isDigit());
}

TEST(Passwords, Argon2idStringVerifiesOnlyTheRightPassword)
{
    const QString stored = HashPassword(QStringLiteral("s3cret-密码"));
    EXPECT_TRUE(stored.startsWith(QStringLiteral("$argon2id$")));
    EXPECT_NE(stored, HashPassword(QStringLiteral("s3cret-密码"))); // salted per hash
    // Starts as true, so the false expected below must have been written by VerifyPassword.
    bool rehash = true;
    EXPECT_TRUE(VerifyPassword(stored, QStringLiteral("s3cret-密码"), Prefix, &rehash));
    EXPECT_FALSE(rehash);
    EXPECT_FALSE(VerifyPassword(stored, QStringLiteral("s3cret"), Prefix));
    EXPECT_FALSE(VerifyPassword(stored, QString(), Prefix));
}

TEST(Passwords, LegacyDigestVerifiesAndAsksForARehash)
{
    const QString legacy = LegacyDigest(Prefix, QStringLiteral("abc"));
    bool rehash = false;
    EXPECT_TRUE(VerifyPassword(legacy, QStringLiteral("abc"), Prefix, &rehash));
    EXPECT_TRUE(rehash);
    // Upper case and two trailing blanks still match, so letter case is ignored along with the
    // padding.
    EXPECT_TRUE(VerifyPassword(legacy.toUpper() + QStringLiteral("  "), QStringLiteral("abc"),
                               Prefix)); // compared trimmed
    // The flag is still true from the first call, so false afterwards shows that a failed match
    // resets it.
    EXPECT_FALSE(VerifyPassword(legacy, QStringLiteral("abd"), Prefix, &rehash));
    EXPECT_FALSE(rehash);
    EXPECT_FALSE(VerifyPassword(legacy, QStringLiteral("abc"), QStringLiteral("000000")));
}

TEST(Passwords, EmptyBoxCountsAsTheDefaultPassword)
{
    struct Case {
        const char *rule;
        QString stored;
        QString typed;
        bool matches;
        bool rehash;
    };
    const QString defaultHash = HashPassword(DefaultPassword);
    // A match asks for a rehash where nothing or a legacy digest is stored, and not where the hash
    // is already Argon2id. In the last row the typed text equals the stored one and still fails,
    // as an unknown form is not compared as plain text.
    const Case cases[] = {
        {"empty box opens the never-set password", QString(), QString(), true, true},
        {"the default digit opens it too", QString(), DefaultPassword, true, true},
        {"any other password does not", QString(), QStringLiteral("x"), false, false},
        {"empty box against the default's hash", defaultHash, QString(), true, false},
        {"empty box against a legacy default digest", LegacyDigest(Prefix, DefaultPassword),
         QString(), true, true},
        {"empty box against a real password", HashPassword(QStringLiteral("pw")), QString(), false,
         false},
        {"unknown stored form never matches", QStringLiteral("plain"), QStringLiteral("plain"),
         false, false},
    };
    for (const Case &c : cases) {
        // Starts as the opposite of the expected value, so a call that left the flag untouched
        // would fail the check.
        bool rehash = !c.rehash;
        EXPECT_EQ(VerifyPassword(c.stored, c.typed, Prefix, &rehash), c.matches) << c.rule;
        EXPECT_EQ(rehash, c.rehash) << c.rule;
    }
}

} // namespace
