// RTF reading and writing: code pages, Unicode, groups, skipped
// destinations, lists, round trips, and hostile input.
#include "print/Rtf.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <gtest/gtest.h>
#include "TestPaths.h"

using namespace az::print;

namespace {

QString text(const QByteArray &rtf)
{
    return rtfToPlainText(rtf);
}

struct TextRun {
    QString text;
    QTextCharFormat format;
};

QList<TextRun> runs(const QTextDocument &doc)
{
    QList<TextRun> out;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            out.append({it.fragment().text(), it.fragment().charFormat()});
    return out;
}

QString family(const QTextCharFormat &f)
{
    const QStringList fams = f.fontFamilies().toStringList();
    return fams.isEmpty() ? QString() : fams.first();
}

const QByteArray kHeader = "{\\rtf1\\ansi\\ansicpg1254\\deff0{\\fonttbl{\\f0\\fnil\\fcharset162 Times New Roman;}"
                           "{\\f1\\fswiss\\fcharset0 Arial;}{\\f2\\fnil\\fcharset2 Symbol;}}";

} // namespace

TEST(RtfRead, DecodesBytesByTheFontsCharsetOrTheDocumentsCodePage)
{
    struct Case {
        const char *name;
        QByteArray rtf;
        QString expected;
    };
    const Case cases[] = {
        {"charset 162 is Windows-1254", kHeader + "\\f0 \\'dd\\'fe\\'f0 \\'c7\\'d6\\'dc\\'fd\\'d0\\'de}",
         QStringLiteral("İşğ ÇÖÜıĞŞ")},
        {"charset 0 is Windows-1252", kHeader + "\\f1 \\'dd\\'fe\\'e9}", QStringLiteral("Ýþé")},
        {"no charset: the document's code page",
         "{\\rtf1\\ansi\\ansicpg1254{\\fonttbl{\\f0 Arial;}}\\f0 \\'fd\\'f0}", QStringLiteral("ığ")},
        {"no code page at all: ANSI", "{\\rtf1\\ansi \\'e7}", QStringLiteral("ç")},
        {"raw 8-bit bytes decode like escaped ones", kHeader + "\\f0 \xdd\xfe}", QStringLiteral("İş")},
        {"Unicode with its one fallback character", kHeader + "\\f0 \\u304?stanbul}", QStringLiteral("İstanbul")},
        {"negative Unicode numbers", "{\\rtf1 \\u-3913?}", QString(QChar(char16_t(0xF0B7)))},
        {"uc2 skips two fallback characters, escaped bytes count as one",
         "{\\rtf1\\uc2 \\u350\\'de\\'dea\\uc0 \\u351 b}", QStringLiteral("Şaşb")},
        {"uc is scoped to its group", "{\\rtf1 {\\uc2 \\u350 xy}\\u351 zq}", QStringLiteral("Şşq")},
        {"paragraphs, line breaks and tabs", "{\\rtf1 a\\par b\\line c\\tab d\\par}", QStringLiteral("a\nb\nc\td")},
        {"escaped symbols", "{\\rtf1 \\{x\\}\\\\y\\~z\\emdash\\bullet}",
         QStringLiteral("{x}\\y z\u2014\u2022")},
        {"a blank after a control word is its delimiter, a second one is text",
         "{\\rtf1 \\b  bold\\b0 x}", QStringLiteral(" boldx")},
        {"line ends in the source are not text", "{\\rtf1 ab\r\ncd\n}", QStringLiteral("abcd")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(text(c.rtf), c.expected) << c.name;
}

TEST(RtfRead, NestedGroupsScopeTheirFormatting)
{
    QTextDocument doc;
    const RtfReadReport report =
        readRtf(kHeader + "\\f0\\fs20 a{\\b b{\\i\\f1\\fs28 c}d}{\\ul e}\\plain f}", &doc);
    EXPECT_TRUE(report.isRtf);
    EXPECT_FALSE(report.truncated);
    const QList<TextRun> r = runs(doc);
    ASSERT_EQ(r.size(), 6);
    QString seen;
    for (const TextRun &run : r)
        seen += run.text;
    EXPECT_EQ(seen, QStringLiteral("abcdef"));
    EXPECT_FALSE(r[0].format.fontWeight() >= QFont::Bold);
    EXPECT_EQ(r[0].format.fontPointSize(), 10);
    EXPECT_EQ(family(r[0].format), QStringLiteral("Times New Roman"));
    EXPECT_TRUE(r[1].format.fontWeight() >= QFont::Bold);
    EXPECT_FALSE(r[1].format.fontItalic());
    EXPECT_TRUE(r[2].format.fontWeight() >= QFont::Bold && r[2].format.fontItalic());
    EXPECT_EQ(family(r[2].format), QStringLiteral("Arial"));
    EXPECT_EQ(r[2].format.fontPointSize(), 14);
    EXPECT_TRUE(r[3].format.fontWeight() >= QFont::Bold && !r[3].format.fontItalic());
    EXPECT_EQ(r[3].format.fontPointSize(), 10);
    EXPECT_TRUE(r[4].format.fontUnderline() && r[4].format.fontWeight() < QFont::Bold);
    // \plain: the default font at 12 points, nothing else.
    EXPECT_FALSE(r[5].format.fontUnderline());
    EXPECT_EQ(r[5].format.fontPointSize(), 12);
}

TEST(RtfRead, SkipsDestinationsItDoesNotShowButKeepsFieldResults)
{
    const QByteArray rtf =
        "{\\rtf1\\ansi\\ansicpg1254{\\fonttbl{\\f0{\\*\\panose 020b0604020202020204}Arial{\\*\\falt Helvetica};}}"
        "{\\colortbl;\\red255\\green0\\blue0;}"
        "{\\stylesheet{\\s1 Heading 1;}}{\\info{\\title Başlık}{\\author Yazar}}"
        "{\\*\\generator Riched20;}{\\*\\themedata 0102}"
        "A{\\*\\unknowndest hidden{\\b nested}}B"
        "{\\pict\\wmetafile8\\picw100 0123456789abcdef}"
        "{\\object\\objemb{\\*\\objdata 01050000}{\\result R}}"
        "{\\header Üst bilgi}{\\footnote dipnot}"
        "C{\\field{\\*\\fldinst HYPERLINK \"http://example.invalid\"}{\\fldrslt ba\\'f0lant\\'fd}}"
        "{\\pict\\bin6 {}{}\\}}D\\par}";
    QTextDocument doc;
    readRtf(rtf, &doc);
    EXPECT_EQ(doc.toPlainText(), QStringLiteral("ABCbağlantıD"));
    const QList<TextRun> r = runs(doc);
    ASSERT_FALSE(r.isEmpty());
    EXPECT_EQ(family(r[0].format), QStringLiteral("Arial"));
}

TEST(RtfRead, ParagraphFormattingAndColours)
{
    const QByteArray rtf = kHeader +
                           "{\\colortbl;\\red0\\green0\\blue255;}"
                           "\\pard\\qc Orta\\par"
                           "\\pard\\qr\\li720\\ri360 Sağ\\par"
                           "\\pard\\qj\\fi-360\\li1440\\tx2880\\tqr\\tx8640 a\\tab b\\tab c\\par"
                           "\\pard {\\cf1 mavi}{\\super 2}\\par}";
    QTextDocument doc;
    readRtf(rtf, &doc);
    ASSERT_EQ(doc.blockCount(), 4);
    const QTextBlockFormat centre = doc.findBlockByNumber(0).blockFormat();
    EXPECT_EQ(centre.alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    const QTextBlockFormat right = doc.findBlockByNumber(1).blockFormat();
    EXPECT_EQ(right.alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    EXPECT_DOUBLE_EQ(right.leftMargin(), 48);  // 720 twips = 48 px at 96 dpi
    EXPECT_DOUBLE_EQ(right.rightMargin(), 24);
    const QTextBlockFormat justified = doc.findBlockByNumber(2).blockFormat();
    EXPECT_EQ(justified.alignment() & Qt::AlignHorizontal_Mask, Qt::AlignJustify);
    EXPECT_DOUBLE_EQ(justified.textIndent(), -24);
    ASSERT_EQ(justified.tabPositions().size(), 2);
    EXPECT_DOUBLE_EQ(justified.tabPositions()[0].position, 192);
    EXPECT_EQ(justified.tabPositions()[1].type, QTextOption::RightTab);
    const QList<TextRun> r = runs(doc);
    ASSERT_GE(r.size(), 2);
    EXPECT_EQ(r[r.size() - 2].format.foreground().color(), QColor(0, 0, 255));
    EXPECT_EQ(r.last().format.verticalAlignment(), QTextCharFormat::AlignSuperScript);
}

TEST(RtfRead, BulletsAndNumberedParagraphsOfBothListStyles)
{
    struct Case {
        const char *name;
        QByteArray body;
        QTextListFormat::Style style;
    };
    const Case cases[] = {
        {"Word 95 bullets",
         "{\\pntext\\f2\\'b7\\tab}{\\*\\pn\\pnlvlblt\\pnf2\\pnindent0{\\pntxtb\\'b7}}\\fi-360\\li720 bir\\par"
         "{\\pntext\\f2\\'b7\\tab}bir daha\\par",
         QTextListFormat::ListDisc},
        {"Word 95 numbers",
         "{\\pntext 1.\\tab}{\\*\\pn\\pnlvlbody\\pndec\\pnstart1{\\pntxta .}}\\fi-360\\li720 bir\\par"
         "{\\pntext 2.\\tab}iki\\par",
         QTextListFormat::ListDecimal},
        {"Word 97 list override, bullet text",
         "{\\listtext\\pard\\plain\\f2 \\'b7\\tab}\\ls1\\fi-360\\li720 bir\\par"
         "{\\listtext\\pard\\plain\\f2 \\'b7\\tab}\\ls1 bir daha\\par",
         QTextListFormat::ListDisc},
        {"Word 97 list override, numbers",
         "{\\listtext\\pard\\plain 1)\\tab}\\ls2 bir\\par{\\listtext\\pard\\plain 2)\\tab}\\ls2 iki\\par",
         QTextListFormat::ListDecimal},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTextDocument doc;
        readRtf(kHeader + "\\pard " + c.body + "\\pard sonra\\par}", &doc);
        ASSERT_EQ(doc.blockCount(), 3);
        QTextList *first = doc.findBlockByNumber(0).textList();
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->format().style(), c.style);
        EXPECT_EQ(doc.findBlockByNumber(1).textList(), first); // one list, two items
        EXPECT_EQ(doc.findBlockByNumber(2).textList(), nullptr);
        // The marker text is the list's, not the paragraph's.
        EXPECT_FALSE(doc.findBlockByNumber(0).text().contains(QLatin1Char('\t')));
    }
}

TEST(RtfWrite, TurkishAsCodePageBytesOthersAsUnicode)
{
    QTextDocument doc;
    QTextCursor c(&doc);
    QTextCharFormat f;
    f.setFontFamilies({QStringLiteral("Times New Roman")});
    f.setFontPointSize(11);
    c.insertText(QStringLiteral("İşğ {x} \\ Ω→ €"), f);
    const QByteArray rtf = writeRtf(doc);
    EXPECT_TRUE(rtf.startsWith("{\\rtf1\\ansi\\ansicpg1254"));
    EXPECT_TRUE(rtf.contains("\\fcharset162 Times New Roman;"));
    EXPECT_TRUE(rtf.contains("\\'dd\\'fe\\'f0"));
    EXPECT_TRUE(rtf.contains("\\{x\\} \\\\"));
    EXPECT_TRUE(rtf.contains("\\u937?\\u8594?"));
    EXPECT_TRUE(rtf.contains("\\'80")); // the euro sign is in Windows-1254
    EXPECT_TRUE(rtf.contains("\\fs22"));
    for (char ch : rtf)
        EXPECT_LT(static_cast<unsigned char>(ch), 0x80); // 7-bit clean
}

namespace {

// A document with the formatting the templates use.
void buildSample(QTextDocument &doc)
{
    QTextCursor c(&doc);
    auto fmt = [](const char *familyName, double size, bool b = false, bool i = false, bool u = false) {
        QTextCharFormat f;
        f.setFontFamilies({QString::fromLatin1(familyName)});
        f.setFontPointSize(size);
        f.setFontWeight(b ? QFont::Bold : QFont::Normal);
        f.setFontItalic(i);
        f.setFontUnderline(u);
        return f;
    };
    QTextBlockFormat centre;
    centre.setAlignment(Qt::AlignHCenter);
    c.setBlockFormat(centre);
    c.insertText(QStringLiteral("EDİNME SEBEBİ"), fmt("Arial", 14, true));
    QTextBlockFormat body;
    body.setAlignment(Qt::AlignJustify);
    body.setLeftMargin(48);
    body.setTextIndent(24);
    body.setTabPositions({QTextOption::Tab(192, QTextOption::LeftTab), QTextOption::Tab(480, QTextOption::RightTab)});
    c.insertBlock(body);
    c.insertText(QStringLiteral("Taşınmaz "), fmt("Times New Roman", 11));
    c.insertText(QStringLiteral("$MALIK.KISI_ID"), fmt("Times New Roman", 11, true));
    c.insertText(QStringLiteral(" adına"), fmt("Times New Roman", 11, false, true));
    c.insertText(QStringLiteral("\ttespit\u2028edilmiştir."), fmt("Times New Roman", 11, false, false, true));
    QTextBlockFormat plain;
    c.insertBlock(plain);
    QTextListFormat bullets;
    bullets.setStyle(QTextListFormat::ListDisc);
    bullets.setIndent(1);
    c.createList(bullets);
    c.insertText(QStringLiteral("Ölçü: 12 m² → Ωmega"), fmt("Courier New", 10));
    c.insertBlock();
    c.insertText(QStringLiteral("İkinci madde"), fmt("Courier New", 10));
    c.insertBlock(plain);
    c.insertBlock(plain);
    QTextBlockFormat rightAligned;
    rightAligned.setAlignment(Qt::AlignRight);
    c.setBlockFormat(rightAligned);
    QTextCharFormat red = fmt("Tahoma", 9);
    red.setForeground(QColor(200, 0, 0));
    c.insertText(QStringLiteral("Kadastro Müdürü"), red);
}

} // namespace

TEST(RtfRoundTrip, ReadingWhatWasWrittenKeepsTextAndFormatting)
{
    QTextDocument original;
    buildSample(original);
    const QByteArray rtf = writeRtf(original);
    QTextDocument back;
    const RtfReadReport report = readRtf(rtf, &back);
    ASSERT_TRUE(report.isRtf);
    EXPECT_FALSE(report.truncated);

    EXPECT_EQ(back.toRawText(), original.toRawText());
    ASSERT_EQ(back.blockCount(), original.blockCount());
    for (int i = 0; i < original.blockCount(); ++i) {
        SCOPED_TRACE(i);
        const QTextBlock a = original.findBlockByNumber(i);
        const QTextBlock b = back.findBlockByNumber(i);
        EXPECT_EQ(a.blockFormat().alignment() & Qt::AlignHorizontal_Mask,
                  b.blockFormat().alignment() & Qt::AlignHorizontal_Mask);
        EXPECT_EQ(bool(a.textList()), bool(b.textList()));
        if (a.textList() && b.textList())
            EXPECT_EQ(a.textList()->format().style(), b.textList()->format().style());
        if (!a.textList()) {
            EXPECT_DOUBLE_EQ(a.blockFormat().leftMargin(), b.blockFormat().leftMargin());
            EXPECT_DOUBLE_EQ(a.blockFormat().textIndent(), b.blockFormat().textIndent());
            ASSERT_EQ(a.blockFormat().tabPositions().size(), b.blockFormat().tabPositions().size());
            for (int t = 0; t < a.blockFormat().tabPositions().size(); ++t) {
                EXPECT_DOUBLE_EQ(a.blockFormat().tabPositions()[t].position, b.blockFormat().tabPositions()[t].position);
                EXPECT_EQ(a.blockFormat().tabPositions()[t].type, b.blockFormat().tabPositions()[t].type);
            }
        }
    }
    const QList<TextRun> ra = runs(original);
    const QList<TextRun> rb = runs(back);
    ASSERT_EQ(ra.size(), rb.size());
    for (int i = 0; i < ra.size(); ++i) {
        SCOPED_TRACE(ra[i].text.toStdString());
        EXPECT_EQ(rb[i].text, ra[i].text);
        EXPECT_EQ(family(rb[i].format), family(ra[i].format));
        EXPECT_EQ(rb[i].format.fontPointSize(), ra[i].format.fontPointSize());
        EXPECT_EQ(rb[i].format.fontWeight() >= QFont::Bold, ra[i].format.fontWeight() >= QFont::Bold);
        EXPECT_EQ(rb[i].format.fontItalic(), ra[i].format.fontItalic());
        EXPECT_EQ(rb[i].format.fontUnderline(), ra[i].format.fontUnderline());
        if (ra[i].format.hasProperty(QTextFormat::ForegroundBrush))
            EXPECT_EQ(rb[i].format.foreground().color(), ra[i].format.foreground().color());
    }
    // Writing the read document again gives the same bytes.
    EXPECT_EQ(writeRtf(back), rtf);
}

TEST(RtfRoundTrip, EmptyDocumentAndEmptyLastParagraph)
{
    for (const QString &content : {QString(), QStringLiteral("a\n"), QStringLiteral("\n\n")}) {
        QTextDocument doc;
        doc.setPlainText(content);
        QTextDocument back;
        readRtf(writeRtf(doc), &back);
        EXPECT_EQ(back.blockCount(), doc.blockCount()) << content.toStdString();
        EXPECT_EQ(back.toPlainText(), doc.toPlainText());
    }
}

TEST(RtfRead, HostileInputEndsCleanly)
{
    {
        // Deep nesting: the groups past the cap are skipped, the rest is read.
        QByteArray deep = "{\\rtf1\\ansi\\ansicpg1254 d\\'fd\\'fe";
        deep += QByteArray(100000, '{') + "derin" + QByteArray(100000, '}') + " son}";
        QTextDocument doc;
        const RtfReadReport r = readRtf(deep, &doc);
        EXPECT_TRUE(r.depthLimited);
        EXPECT_FALSE(r.truncated);
        EXPECT_EQ(doc.toPlainText(), QString::fromUtf8("dış son"));
    }
    {
        // Truncated in a group, in a control word, in an escape, in \bin data.
        for (const QByteArray &cut : {QByteArray("{\\rtf1 abc {\\b def"), QByteArray("{\\rtf1 abc\\b"),
                                      QByteArray("{\\rtf1 abc\\'d"), QByteArray("{\\rtf1 abc{\\pict\\bin999999 xy"),
                                      QByteArray("{\\rtf1 abc\\u"), QByteArray("{\\rtf1 abc\\u-99999999999999999")}) {
            QTextDocument doc;
            const RtfReadReport r = readRtf(cut, &doc);
            EXPECT_TRUE(r.truncated) << cut.constData();
            EXPECT_TRUE(doc.toPlainText().startsWith(QStringLiteral("abc"))) << cut.constData();
        }
        EXPECT_EQ(text("{\\rtf1 abc {\\b def"), QStringLiteral("abc def"));
    }
    {
        // Not RTF at all: shown as plain text.
        QTextDocument doc;
        const RtfReadReport r = readRtf("d\xfc\xfe\xfcnce", &doc);
        EXPECT_FALSE(r.isRtf);
        EXPECT_EQ(doc.toPlainText(), QStringLiteral("düşünce"));
    }
    {
        // Stray closing braces, text after the end, unknown words, NUL bytes.
        EXPECT_EQ(text("{\\rtf1 a}}}b\\par c"), QStringLiteral("a"));
        static const char withNul[] = "{\\rtf1 a\0\x01" "b\\zzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzz99999999999999 c}";
        EXPECT_EQ(text(QByteArray(withNul, sizeof(withNul) - 1)), QStringLiteral("abc"));
    }
    {
        // Random bytes after a valid start, many times: no crash, no hang.
        QRandomGenerator rng(20240607);
        const char alphabet[] = "{}\\'*abfiuparlinetbx0123456789- ;\xdd\xfe";
        for (int round = 0; round < 300; ++round) {
            QByteArray junk = "{\\rtf1";
            const int len = int(rng.bounded(400));
            for (int i = 0; i < len; ++i)
                junk += alphabet[rng.bounded(int(sizeof(alphabet) - 1))];
            QTextDocument doc;
            readRtf(junk, &doc);
            QTextDocument again;
            readRtf(writeRtf(doc), &again);
            EXPECT_EQ(again.toRawText(), doc.toRawText()) << junk.toHex().constData();
        }
    }
}

TEST(RtfRead, CrashInputsFoundByTheFuzzerStayFixed)
{
    const QDir dir(QStringLiteral(ARAZINOTA_TEST_FIXTURES "/rtf"));
    const QStringList files = dir.entryList({QStringLiteral("*.rtf")}, QDir::Files);
    for (const QString &name : files) {
        SCOPED_TRACE(name.toStdString());
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        QTextDocument doc;
        readRtf(f.readAll(), &doc);
        QTextDocument again;
        readRtf(writeRtf(doc), &again);
        EXPECT_EQ(again.toRawText(), doc.toRawText());
    }
}
