#include "base/Codec.h"

#include <gtest/gtest.h>

using namespace az::codec;

TEST(Codec, Windows1254RoundTripOfTurkishLetters)
{
    const QString s = QStringLiteral("ÇĞİÖŞÜ çğıöşü â €");
    const QByteArray bytes = encode(s, CodePage::Windows1254);
    EXPECT_EQ(bytes, QByteArray("\xC7\xD0\xDD\xD6\xDE\xDC \xE7\xF0\xFD\xF6\xFE\xFC \xE2 \x80"));
    EXPECT_EQ(decode(bytes, CodePage::Windows1254), s);
}

TEST(Codec, Ibm857RoundTripOfTurkishLetters)
{
    const QString s = QStringLiteral("ÇĞİÖŞÜ çğıöşü");
    const QByteArray bytes = encode(s, CodePage::IBM857);
    EXPECT_EQ(bytes, QByteArray("\x80\xA6\x98\x99\x9E\x9A \x87\xA7\x8D\x94\x9F\x81"));
    EXPECT_EQ(decode(bytes, CodePage::IBM857), s);
}

TEST(Codec, EveryByteDecodesAndUnknownCharactersEncodeAsQuestionMark)
{
    QByteArray all;
    for (int i = 0; i < 256; ++i)
        all.append(char(i));
    for (CodePage cp : {CodePage::Windows1254, CodePage::IBM857, CodePage::Utf8}) {
        const QString s = decode(all, cp);
        EXPECT_FALSE(s.isEmpty());
    }
    EXPECT_EQ(decode(QByteArray("\x81"), CodePage::Windows1254), QString(QChar(0xFFFD)));
    EXPECT_EQ(encode(QStringLiteral("a中b"), CodePage::Windows1254), QByteArray("a?b"));
    // Decomposed input is composed before encoding.
    EXPECT_EQ(encode(QStringLiteral("s") + QChar(0x0327), CodePage::Windows1254), QByteArray("\xFE"));
}

TEST(Codec, Utf8ValidityAndCodePageNames)
{
    EXPECT_TRUE(isValidUtf8(QByteArray("Çağ")));
    EXPECT_FALSE(isValidUtf8(QByteArray("\xC7\x61\xF0")));
    CodePage cp{};
    EXPECT_TRUE(parseCodePage(QStringLiteral("windows-1254"), &cp));
    EXPECT_EQ(cp, CodePage::Windows1254);
    EXPECT_TRUE(parseCodePage(QStringLiteral("857"), &cp));
    EXPECT_EQ(cp, CodePage::IBM857);
    EXPECT_FALSE(parseCodePage(QStringLiteral("latin9"), &cp));
}
