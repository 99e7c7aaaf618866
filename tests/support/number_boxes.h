#pragma once

#include <QLineEdit>
#include <QValidator>

#include <gtest/gtest.h>

#include <initializer_list>

// Each named number box of `window` refuses, as it is typed, letters and a number longer than
// its column holds, and takes a small amount: its column's entry rule is on it.
inline void ExpectNumberBoxesKeepToTheirColumns(const QWidget &window,
                                                std::initializer_list<const char *> names)
{
    for (const char *name : names) {
        SCOPED_TRACE(name);
        const auto *box = window.findChild<QLineEdit *>(QString::fromLatin1(name));
        ASSERT_NE(box, nullptr);
        const QValidator *rule = box->validator();
        ASSERT_NE(rule, nullptr);
        const auto state = [rule](const char *typed) {
            QString text = QString::fromLatin1(typed);
            int position = int(text.size());
            return rule->validate(text, position);
        };
        EXPECT_EQ(state("99999999999999999999"), QValidator::Invalid);
        EXPECT_EQ(state("1x"), QValidator::Invalid);
        EXPECT_EQ(state("15"), QValidator::Acceptable);
    }
}
