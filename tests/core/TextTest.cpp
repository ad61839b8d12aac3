#include "base/TurkishText.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace az;

TEST(TurkishText, CaseMappingKeepsDottedAndDotlessI)
{
    struct Case { const char *in, *up, *low; };
    const Case cases[] = {
        {"istanbul", "İSTANBUL", "istanbul"},
        {"ırmak", "IRMAK", "ırmak"},
        {"IĞDIR", "IĞDIR", "ığdır"},
        {"İzmir", "İZMİR", "izmir"},
        {"çiğdem şölen", "ÇİĞDEM ŞÖLEN", "çiğdem şölen"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(text::upper(QString::fromUtf8(c.in)), QString::fromUtf8(c.up)) << c.in;
        EXPECT_EQ(text::lower(QString::fromUtf8(c.in)), QString::fromUtf8(c.low)) << c.in;
    }
}

TEST(TurkishText, CaseInsensitiveEquality)
{
    EXPECT_TRUE(text::equalsNoCase(QStringLiteral("istanbul"), QStringLiteral("İSTANBUL")));
    EXPECT_TRUE(text::equalsNoCase(QStringLiteral("IRMAK"), QStringLiteral("ırmak")));
    EXPECT_FALSE(text::equalsNoCase(QStringLiteral("ırmak"), QStringLiteral("İRMAK")));
    EXPECT_FALSE(text::equalsNoCase(QStringLiteral("Ali"), QStringLiteral("Alı")));
}

TEST(TurkishText, SortsInTurkishAlphabeticalOrder)
{
    QStringList names = {QStringLiteral("Deniz"), QStringLiteral("İnce"), QStringLiteral("Çelik"),
                         QStringLiteral("Cem"), QStringLiteral("Ilgaz"), QStringLiteral("Öztürk"),
                         QStringLiteral("Ozan"), QStringLiteral("Şahin"), QStringLiteral("Sarı"),
                         QStringLiteral("Ünal"), QStringLiteral("Uçar"), QStringLiteral("Güler"),
                         QStringLiteral("Ğ"), QStringLiteral("Zeki"), QStringLiteral("ilker")};
    std::sort(names.begin(), names.end(), text::Less());
    const QStringList expected = {QStringLiteral("Cem"),   QStringLiteral("Çelik"), QStringLiteral("Deniz"),
                                  QStringLiteral("Güler"), QStringLiteral("Ğ"),     QStringLiteral("Ilgaz"),
                                  QStringLiteral("ilker"), QStringLiteral("İnce"),  QStringLiteral("Ozan"),
                                  QStringLiteral("Öztürk"), QStringLiteral("Sarı"), QStringLiteral("Şahin"),
                                  QStringLiteral("Uçar"),  QStringLiteral("Ünal"),  QStringLiteral("Zeki")};
    EXPECT_EQ(names, expected);
}

TEST(TurkishText, SortKeyOrderMatchesComparison)
{
    const QStringList words = {QStringLiteral("Cem"), QStringLiteral("Çelik"), QStringLiteral("Ilgaz"),
                               QStringLiteral("İnce"), QStringLiteral("ABC 12"), QStringLiteral("ABC 2"),
                               QStringLiteral("Âşık"), QStringLiteral("Aşık"), QStringLiteral("")};
    for (const auto &a : words)
        for (const auto &b : words) {
            const int c = text::compare(a, b);
            const QByteArray ka = text::sortKey(a), kb = text::sortKey(b);
            const int k = ka < kb ? -1 : (kb < ka ? 1 : 0);
            EXPECT_EQ(c, k) << a.toStdString() << " vs " << b.toStdString();
        }
    EXPECT_EQ(text::compare(QStringLiteral("çelik"), QStringLiteral("ÇELİK")), 0);
    EXPECT_NE(text::compare(QStringLiteral("çelik"), QStringLiteral("ÇELİK"), true), 0);
}

TEST(TurkishText, NfcComposesDecomposedLetters)
{
    const QString decomposed = QStringLiteral("I") + QChar(0x0307) + QStringLiteral("s") + QChar(0x0327);
    EXPECT_EQ(text::nfc(decomposed), QStringLiteral("İş"));
    EXPECT_TRUE(text::equalsNoCase(decomposed, QStringLiteral("iş")));
}
