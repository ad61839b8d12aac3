// Placeholder filling on a text template.
#include "print/Placeholders.h"
#include "print/Rtf.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <gtest/gtest.h>

using namespace az::print;

namespace {

// "Parsel $PARSEL.ADA ada" with the placeholder in bold 14 pt Arial and the
// rest in regular 11 pt Times.
void template1(QTextDocument &doc, const QString &placeholder)
{
    QTextCursor c(&doc);
    QTextCharFormat plain;
    plain.setFontFamilies({QStringLiteral("Times New Roman")});
    plain.setFontPointSize(11);
    QTextCharFormat bold;
    bold.setFontFamilies({QStringLiteral("Arial")});
    bold.setFontPointSize(14);
    bold.setFontWeight(QFont::Bold);
    c.insertText(QStringLiteral("Parsel "), plain);
    c.insertText(placeholder, bold);
    c.insertText(QStringLiteral(" ada"), plain);
}

QTextCharFormat formatAt(QTextDocument &doc, int position)
{
    QTextCursor c(&doc);
    c.setPosition(position + 1);
    return c.charFormat();
}

} // namespace

TEST(RtfPlaceholders, EveryOccurrenceInAnyLetterCaseIsReplaced)
{
    QTextDocument doc;
    doc.setPlainText(QStringLiteral("$ADA/$PARSEL; ada $ada, $Ada.\nİkinci satır $aDa son"));
    int calls = 0;
    const int n = fillAll(doc, QStringLiteral("$ADA"), [&] { return QString::number(100 + ++calls); });
    EXPECT_EQ(n, 4);
    EXPECT_EQ(calls, 4); // the value is asked for afresh each time
    EXPECT_EQ(doc.toPlainText(), QStringLiteral("101/$PARSEL; ada 102, 103.\nİkinci satır 104 son"));
    EXPECT_EQ(fillAll(doc, QStringLiteral("$ADA"), QStringLiteral("x")), 0);
}

TEST(RtfPlaceholders, TheValueTakesTheFormattingOfTheMatch)
{
    QTextDocument doc;
    template1(doc, QStringLiteral("$parsel.ada"));
    ASSERT_EQ(fillAll(doc, QStringLiteral("$PARSEL.ADA"), QStringLiteral("Şükrü Öz")), 1);
    EXPECT_EQ(doc.toPlainText(), QStringLiteral("Parsel Şükrü Öz ada"));
    for (int i = 7; i < 15; ++i) {
        const QTextCharFormat f = formatAt(doc, i);
        EXPECT_GE(f.fontWeight(), QFont::Bold) << i;
        EXPECT_EQ(f.fontPointSize(), 14) << i;
        EXPECT_EQ(f.fontFamilies().toStringList().value(0), QStringLiteral("Arial")) << i;
    }
    EXPECT_LT(formatAt(doc, 6).fontWeight(), QFont::Bold);
    EXPECT_LT(formatAt(doc, 15).fontWeight(), QFont::Bold);
    EXPECT_EQ(formatAt(doc, 16).fontPointSize(), 11);
}

TEST(RtfPlaceholders, SearchStartsAtTheCaretAndLeavesItBehindTheValue)
{
    QTextDocument doc;
    doc.setPlainText(QStringLiteral("$X bir $X iki $X"));
    QTextCursor caret(&doc);
    caret.setPosition(3); // past the first occurrence
    ASSERT_TRUE(fillNext(caret, QStringLiteral("$x"), QStringLiteral("[A]")));
    EXPECT_EQ(doc.toPlainText(), QStringLiteral("$X bir [A] iki $X"));
    EXPECT_EQ(caret.position(), 10);
    EXPECT_FALSE(caret.hasSelection());
    ASSERT_TRUE(fillNext(caret, QStringLiteral("$x"), QStringLiteral("[B]")));
    EXPECT_EQ(doc.toPlainText(), QStringLiteral("$X bir [A] iki [B]"));
    EXPECT_FALSE(fillNext(caret, QStringLiteral("$x"), QStringLiteral("[C]")));
    EXPECT_EQ(caret.position(), 18);
}

TEST(RtfPlaceholders, AValueContainingThePlaceholderDoesNotLoop)
{
    QTextDocument doc;
    doc.setPlainText(QStringLiteral("a $K b $K"));
    EXPECT_EQ(fillAll(doc, QStringLiteral("$K"), QStringLiteral("<$k>")), 2);
    EXPECT_EQ(doc.toPlainText(), QStringLiteral("a <$k> b <$k>"));
}

TEST(RtfPlaceholders, FilledRtfTemplateWritesBackWithTheFormatting)
{
    // A template as the office keeps them: Windows-1254 RTF with a bold placeholder.
    const QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1254\\deff0{\\fonttbl{\\f0\\fnil\\fcharset162 Times New Roman;}}"
                           "\\pard\\qj\\f0\\fs22 Ta\\'fe\\'fdnmaz {\\b $MALIK.KISI_ID} ad\\'fdna tespit edilmi\\'fetir.\\par}";
    QTextDocument doc;
    readRtf(rtf, &doc);
    ASSERT_EQ(fillAll(doc, QStringLiteral("$malik.kisi_id"), QStringLiteral("Ayşe Yılmaz ve İsmail Işık")), 1);
    QTextDocument back;
    readRtf(writeRtf(doc), &back);
    EXPECT_EQ(back.toPlainText(), QStringLiteral("Taşınmaz Ayşe Yılmaz ve İsmail Işık adına tespit edilmiştir."));
    EXPECT_GE(formatAt(back, 9).fontWeight(), QFont::Bold);
    EXPECT_LT(formatAt(back, 40).fontWeight(), QFont::Bold);
    EXPECT_EQ(back.begin().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignJustify);
}
