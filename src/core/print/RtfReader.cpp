#include "print/Rtf.h"

#include "base/Codec.h"

#include <QHash>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>

#include <array>
#include <memory>
#include <vector>

namespace az::print {

namespace {

// Document units are pixels at 96 dpi: 15 twips each.
constexpr double kTwipsPerPixel = 15.0;
constexpr int kMaxWordLength = 32;
constexpr int kMaxParamDigits = 10;

enum class Dest {
    Body,      // visible text
    FontTable, // \fonttbl and its entries
    ColorTable,
    ListText,  // \pntext / \listtext: the number or bullet a list paragraph shows
    ListDesc,  // \pn: the description of a paragraph's numbering
    Skip,      // everything that is not shown
};

enum class ListKind { None, Bullet, Decimal, FromListText };

struct CharState {
    int font = -1;
    int halfPoints = 24;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    int color = 0;
    int vertical = 0; // 1 super, -1 sub
    int uc = 1;

    bool sameLook(const CharState &o) const
    {
        return font == o.font && halfPoints == o.halfPoints && bold == o.bold && italic == o.italic &&
               underline == o.underline && color == o.color && vertical == o.vertical;
    }
};

struct ParaState {
    Qt::Alignment align = Qt::AlignLeft;
    int leftIndent = 0; // twips
    int rightIndent = 0;
    int firstIndent = 0;
    int spaceBefore = 0;
    int spaceAfter = 0;
    QList<QTextOption::Tab> tabs;
    QTextOption::TabType nextTabType = QTextOption::LeftTab;
    ListKind list = ListKind::None;
    int listLevel = 0;
};

struct Group {
    CharState ch;
    ParaState para;
    Dest dest = Dest::Body;
    bool starred = false; // \* seen: an unknown destination here is skipped
};

struct Font {
    QString name;
    int charset = -1;
    int codePage = 0;
    bool nameDone = false;
};

int codePageOfCharset(int charset)
{
    switch (charset) {
    case 162: return 1254; // Turkish
    case 161: return 1253;
    case 204: return 1251;
    case 238: return 1250;
    case 186: return 1257;
    case 177: return 1255;
    case 178: return 1256;
    case 163: return 1258;
    case 222: return 874;
    case 0: return 1252;
    case 2: return 42; // symbol
    case 255: return 437;
    default: return 0; // the document's code page
    }
}

// Single-byte decoding by code page; the Turkish and DOS Turkish tables are ours.
class ByteDecoder {
public:
    QString decode(int codePage, const QByteArray &bytes)
    {
        if (codePage == 1254)
            return codec::decode(bytes, codec::CodePage::Windows1254);
        if (codePage == 857)
            return codec::decode(bytes, codec::CodePage::IBM857);
        if (codePage == 42) { // Symbol font: keep the bullet recognisable
            QString s = QString::fromLatin1(bytes);
            s.replace(QChar(0xB7), QChar(0x2022));
            return s;
        }
        auto it = m_decoders.find(codePage);
        if (it == m_decoders.end()) {
            const QByteArray name = codePage >= 1250 && codePage <= 1258
                                        ? "windows-" + QByteArray::number(codePage)
                                        : "IBM" + QByteArray::number(codePage);
            auto dec = std::make_shared<QStringDecoder>(name.constData());
            if (!dec->isValid())
                dec.reset();
            it = m_decoders.insert(codePage, dec);
        }
        if (!it.value())
            return QString::fromLatin1(bytes);
        return it.value()->decode(bytes);
    }

private:
    QHash<int, std::shared_ptr<QStringDecoder>> m_decoders;
};

bool isSkippedDestination(const QByteArray &w)
{
    static const char *const names[] = {
        "info", "stylesheet", "pict", "object", "objdata", "bin", "header", "headerl", "headerr",
        "headerf", "footer", "footerl", "footerr", "footerf", "footnote", "annotation", "listtable",
        "listoverridetable", "rsidtbl", "revtbl", "filetbl", "generator", "xmlnstbl", "themedata",
        "colorschememapping", "latentstyles", "datastore", "fldinst", "bkmkstart", "bkmkend",
        "nonshppict", "shppict", "shp", "shpinst", "shptxt", "template", "xe", "tc", "txe", "pgdsctbl",
        "mmathPr", "userprops", "docvar", "private", "datafield", "fontemb", "fontfile", "panose",
        "falt", "pnseclvl", "atnid", "atnauthor", "atrfstart", "atrfend", "comment", "subject",
        "author", "operator", "title", "keywords", "doccomm", "company", "wgrffmtfilter",
        "background", "do", "formfield", "ffdeftext", "protusertbl", "passwordhash", "mhtmltag",
        "htmltag", "blipuid", "factoidname", "sp", "sn", "sv", "picprop", "grid", "listpicture",
        "styrsid", "ql_nothing_really"};
    for (const char *n : names)
        if (w == n)
            return true;
    return false;
}

class Reader {
public:
    Reader(const QByteArray &in, QTextDocument *doc) : m_in(in), m_doc(doc), m_cursor(doc) {}

    RtfReadReport run()
    {
        m_stack.push_back(Group{});
        m_pos = 0;
        const qsizetype n = m_in.size();
        while (m_pos < n) {
            const char c = m_in[m_pos];
            if (c == '{') {
                ++m_pos;
                openGroup();
            } else if (c == '}') {
                ++m_pos;
                closeGroup();
            } else if (c == '\\') {
                ++m_pos;
                controlSequence();
            } else if (c == '\r' || c == '\n') {
                ++m_pos;
            } else {
                ++m_pos;
                textByte(static_cast<unsigned char>(c));
            }
        }
        m_report.truncated = m_stack.size() > 1 || m_overflow > 0;
        finish();
        return m_report;
    }

    RtfReadReport &report() { return m_report; }

private:
    Group &top() { return m_stack.back(); }
    bool skipping() const { return m_overflow > 0 || m_stack.back().dest == Dest::Skip; }

    void openGroup()
    {
        flushBytes();
        m_ucSkip = 0;
        if (m_overflow > 0 || int(m_stack.size()) >= kMaxRtfDepth) {
            ++m_overflow;
            m_report.depthLimited = true;
            return;
        }
        Group g = top();
        g.starred = false;
        m_stack.push_back(g);
    }

    void closeGroup()
    {
        flushBytes();
        m_ucSkip = 0;
        if (m_overflow > 0) {
            --m_overflow;
            return;
        }
        if (m_stack.size() <= 1)
            return; // a stray closing brace
        const Group closing = m_stack.back();
        if (closing.dest == Dest::FontTable)
            m_fontEntryOpen = false;
        if (m_stack.size() == 2) {
            // The document's own group ends: its last paragraph keeps this state.
            m_endState = closing;
            m_documentClosed = true;
        }
        m_stack.pop_back();
    }

    // --- control words and symbols -------------------------------------------------

    void controlSequence()
    {
        const qsizetype n = m_in.size();
        if (m_pos >= n)
            return;
        const char c = m_in[m_pos];
        if (!isLetter(c)) {
            ++m_pos;
            controlSymbol(c);
            return;
        }
        QByteArray word;
        while (m_pos < n && isLetter(m_in[m_pos])) {
            if (word.size() < kMaxWordLength)
                word += m_in[m_pos];
            ++m_pos;
        }
        bool hasParam = false;
        bool negative = false;
        qint64 value = 0;
        if (m_pos < n && m_in[m_pos] == '-' && m_pos + 1 < n && isDigit(m_in[m_pos + 1])) {
            negative = true;
            ++m_pos;
        }
        int digits = 0;
        while (m_pos < n && isDigit(m_in[m_pos])) {
            if (digits < kMaxParamDigits)
                value = value * 10 + (m_in[m_pos] - '0');
            ++digits;
            hasParam = true;
            ++m_pos;
        }
        if (m_pos < n && m_in[m_pos] == ' ')
            ++m_pos; // the delimiting blank belongs to the control word
        value = std::clamp<qint64>(negative ? -value : value, -2147483647LL, 2147483647LL);
        // A byte run ends at a control word, so that the bytes get the state before it.
        flushBytes();
        controlWord(word, hasParam, int(value));
    }

    static bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
    static bool isDigit(char c) { return c >= '0' && c <= '9'; }
    static int hexValue(char c)
    {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    }

    void controlSymbol(char c)
    {
        switch (c) {
        case '\'': {
            const qsizetype n = m_in.size();
            int hi = m_pos < n ? hexValue(m_in[m_pos]) : -1;
            int lo = m_pos + 1 < n ? hexValue(m_in[m_pos + 1]) : -1;
            if (hi < 0 || lo < 0) {
                m_pos = std::min(n, m_pos + 2);
                return;
            }
            m_pos += 2;
            if (consumeFallback())
                return;
            escapedByte(static_cast<unsigned char>(hi * 16 + lo));
            return;
        }
        case '*':
            top().starred = true;
            return;
        case '\\':
        case '{':
        case '}':
            if (consumeFallback())
                return;
            literalChar(QChar(QLatin1Char(c)));
            return;
        case '~':
            if (!consumeFallback())
                literalChar(QChar(0x00A0));
            return;
        case '_':
            if (!consumeFallback())
                literalChar(QChar(0x2011));
            return;
        case '-': // optional hyphen: shown only at a line break
            consumeFallback();
            return;
        case '\n':
        case '\r':
            controlWord("par", false, 0);
            return;
        case '\t':
            controlWord("tab", false, 0);
            return;
        default:
            consumeFallback();
            return;
        }
    }

    // After \uN the next uc characters are the fallback for readers without
    // Unicode; each call eats one of them.
    bool consumeFallback()
    {
        if (m_ucSkip <= 0)
            return false;
        --m_ucSkip;
        return true;
    }

    void controlWord(const QByteArray &w, bool hasParam, int v)
    {
        Group &g = top();
        // \* marks only the control word right after it.
        const bool starred = g.starred;
        g.starred = false;
        if (w == "bin") {
            // Binary data: skipped whatever the destination.
            flushBytes();
            const qsizetype len = hasParam ? std::max(0, v) : 0;
            m_pos = std::min(m_in.size(), m_pos + len);
            return;
        }
        if (skipping())
            return;

        // Destinations.
        if (w == "fonttbl") {
            g.dest = Dest::FontTable;
            return;
        }
        if (w == "colortbl") {
            g.dest = Dest::ColorTable;
            m_red = m_green = m_blue = -1;
            return;
        }
        if (w == "pntext" || w == "listtext") {
            g.dest = Dest::ListText;
            m_listText.clear();
            return;
        }
        if (w == "pn") {
            g.dest = Dest::ListDesc;
            return;
        }
        if (w == "fldrslt") {
            g.dest = Dest::Body;
            return;
        }
        if (w == "field") {
            return;
        }
        if (isSkippedDestination(w)) {
            flushBytes();
            g.dest = Dest::Skip;
            return;
        }

        if (starred) {
            // An ignorable destination we do not know.
            g.dest = Dest::Skip;
            return;
        }

        switch (g.dest) {
        case Dest::FontTable:
            fontTableWord(w, hasParam, v);
            return;
        case Dest::ColorTable:
            if (w == "red")
                m_red = std::clamp(v, 0, 255);
            else if (w == "green")
                m_green = std::clamp(v, 0, 255);
            else if (w == "blue")
                m_blue = std::clamp(v, 0, 255);
            return;
        case Dest::ListDesc:
            listDescWord(w, hasParam, v);
            return;
        default:
            break;
        }

        // Document-level words.
        if (w == "rtf") {
            return;
        }
        if (w == "ansicpg") {
            if (hasParam && v > 0)
                m_codePage = v;
            return;
        }
        if (w == "ansi") {
            m_codePage = 1252;
            return;
        }
        if (w == "pc") {
            m_codePage = 437;
            return;
        }
        if (w == "pca") {
            m_codePage = 850;
            return;
        }
        if (w == "deff") {
            m_defaultFont = v;
            for (Group &each : m_stack)
                if (each.ch.font < 0)
                    each.ch.font = v;
            return;
        }

        // Special characters.
        if (w == "par" || w == "sect" || w == "row") {
            if (!consumeFallback())
                paragraphEnd(false);
            return;
        }
        if (w == "page") {
            if (!consumeFallback())
                paragraphEnd(true);
            return;
        }
        struct Special {
            const char *word;
            char16_t ch;
        };
        static constexpr Special specials[] = {
            {"line", 0x2028},   {"tab", '\t'},        {"cell", '\t'},       {"emdash", 0x2014},
            {"endash", 0x2013}, {"bullet", 0x2022},   {"lquote", 0x2018},   {"rquote", 0x2019},
            {"ldblquote", 0x201C}, {"rdblquote", 0x201D}, {"emspace", 0x2003}, {"enspace", 0x2002},
            {"qmspace", 0x2005}, {"zwj", 0x200D},     {"zwnj", 0x200C},     {"ltrmark", 0x200E},
            {"rtlmark", 0x200F}};
        for (const Special &s : specials) {
            if (w == s.word) {
                if (!consumeFallback())
                    literalChar(QChar(s.ch));
                return;
            }
        }
        if (w == "u") {
            if (!hasParam)
                return;
            int code = v;
            if (code < 0)
                code += 65536;
            if (code < 0 || code > 0xFFFF)
                code = 0xFFFD;
            literalChar(QChar(char16_t(code)));
            m_ucSkip = g.ch.uc;
            return;
        }
        if (w == "uc") {
            g.ch.uc = std::clamp(hasParam ? v : 1, 0, 16);
            return;
        }

        // Character formatting.
        const bool on = !hasParam || v != 0;
        if (w == "plain") {
            const int uc = g.ch.uc;
            g.ch = CharState{};
            g.ch.font = m_defaultFont;
            g.ch.uc = uc;
        } else if (w == "b") {
            g.ch.bold = on;
        } else if (w == "i") {
            g.ch.italic = on;
        } else if (w == "ul" || w == "uld" || w == "uldb" || w == "ulw" || w == "ulth" || w == "uldash" ||
                   w == "ulwave") {
            g.ch.underline = on;
        } else if (w == "ulnone") {
            g.ch.underline = false;
        } else if (w == "f") {
            if (hasParam)
                g.ch.font = v;
        } else if (w == "fs") {
            if (hasParam && v > 0)
                g.ch.halfPoints = std::clamp(v, 2, 3276);
        } else if (w == "cf") {
            g.ch.color = std::max(0, v);
        } else if (w == "super") {
            g.ch.vertical = on ? 1 : 0;
        } else if (w == "sub") {
            g.ch.vertical = on ? -1 : 0;
        } else if (w == "nosupersub") {
            g.ch.vertical = 0;
        }
        // Paragraph formatting.
        else if (w == "pard") {
            g.para = ParaState{};
        } else if (w == "ql") {
            g.para.align = Qt::AlignLeft;
        } else if (w == "qc") {
            g.para.align = Qt::AlignHCenter;
        } else if (w == "qr") {
            g.para.align = Qt::AlignRight;
        } else if (w == "qj") {
            g.para.align = Qt::AlignJustify;
        } else if (w == "li") {
            g.para.leftIndent = clampTwips(v);
        } else if (w == "ri") {
            g.para.rightIndent = clampTwips(v);
        } else if (w == "fi") {
            g.para.firstIndent = clampTwips(v);
        } else if (w == "sb") {
            g.para.spaceBefore = std::max(0, clampTwips(v));
        } else if (w == "sa") {
            g.para.spaceAfter = std::max(0, clampTwips(v));
        } else if (w == "tqr") {
            g.para.nextTabType = QTextOption::RightTab;
        } else if (w == "tqc") {
            g.para.nextTabType = QTextOption::CenterTab;
        } else if (w == "tqdec") {
            g.para.nextTabType = QTextOption::DelimiterTab;
        } else if (w == "tx" || w == "tb") {
            if (hasParam && v >= 0 && g.para.tabs.size() < 64) {
                QTextOption::Tab tab(v / kTwipsPerPixel, g.para.nextTabType,
                                     g.para.nextTabType == QTextOption::DelimiterTab ? QChar(',') : QChar());
                g.para.tabs.append(tab);
            }
            g.para.nextTabType = QTextOption::LeftTab;
        } else if (w == "ls") {
            if (g.para.list == ListKind::None)
                g.para.list = ListKind::FromListText;
        } else if (w == "ilvl") {
            g.para.listLevel = std::clamp(v, 0, 8);
        }
        // Everything else (page setup, table geometry, revision marks, ...) has no
        // counterpart in the text document and is ignored.
    }

    static int clampTwips(int v) { return std::clamp(v, -31680, 31680); }

    void fontTableWord(const QByteArray &w, bool hasParam, int v)
    {
        if (w == "f" && hasParam) {
            m_currentFont = v;
            m_fontEntryOpen = true;
            Font &f = m_fonts[v];
            f = Font{};
        } else if (w == "fcharset" && m_fontEntryOpen) {
            m_fonts[m_currentFont].charset = v;
        } else if (w == "cpg" && m_fontEntryOpen) {
            m_fonts[m_currentFont].codePage = v;
        }
    }

    void listDescWord(const QByteArray &w, bool, int)
    {
        ParaState &para = paragraphOwner().para;
        if (w == "pnlvlblt")
            para.list = ListKind::Bullet;
        else if (w == "pnlvlbody" || w == "pndec" || w == "pnlvl")
            para.list = para.list == ListKind::Bullet ? ListKind::Bullet : ListKind::Decimal;
        else if (w == "pntxtb" || w == "pntxta")
            top().dest = Dest::Skip;
    }

    // The group whose paragraph state a \pn description sets: the nearest group
    // around the description that is not itself part of it.
    Group &paragraphOwner()
    {
        for (size_t i = m_stack.size(); i-- > 0;)
            if (m_stack[i].dest == Dest::Body)
                return m_stack[i];
        return m_stack.front();
    }

    // --- text --------------------------------------------------------------------

    void textByte(unsigned char b)
    {
        if (consumeFallback())
            return;
        escapedByte(b);
    }

    void escapedByte(unsigned char b)
    {
        if (skipping())
            return;
        if (m_pendingBytes.isEmpty())
            m_pendingFont = top().ch.font;
        else if (m_pendingFont != top().ch.font)
            flushBytes();
        m_pendingBytes += char(b);
        if (m_pendingBytes.size() >= 4096)
            flushBytes();
    }

    int codePageOfFont(int font) const
    {
        auto it = m_fonts.find(font >= 0 ? font : m_defaultFont);
        if (it != m_fonts.end()) {
            if (it->codePage > 0)
                return it->codePage;
            const int cp = codePageOfCharset(it->charset);
            if (cp > 0)
                return cp;
        }
        return m_codePage;
    }

    void flushBytes()
    {
        if (m_pendingBytes.isEmpty())
            return;
        const QByteArray bytes = m_pendingBytes;
        m_pendingBytes.clear();
        const QString text = m_decoder.decode(codePageOfFont(m_pendingFont), bytes);
        deliver(text);
    }

    void literalChar(QChar c)
    {
        if (skipping())
            return;
        flushBytes();
        deliver(QString(c));
    }

    void deliver(const QString &text)
    {
        Group &g = top();
        switch (g.dest) {
        case Dest::Body:
            break;
        case Dest::FontTable:
            fontName(text);
            return;
        case Dest::ColorTable:
            for (QChar c : text) {
                if (c == QLatin1Char(';')) {
                    m_colors.append(m_red < 0 && m_green < 0 && m_blue < 0
                                        ? QColor()
                                        : QColor(std::max(0, m_red), std::max(0, m_green), std::max(0, m_blue)));
                    m_red = m_green = m_blue = -1;
                }
            }
            return;
        case Dest::ListText:
            if (m_listText.size() < 64)
                m_listText += text;
            return;
        default:
            return;
        }
        if (m_documentClosed)
            return; // text after the document's closing brace
        // Control characters (but the tab) and object markers are not text.
        QString shown;
        shown.reserve(text.size());
        for (QChar c : text)
            if ((c.unicode() >= 0x20 || c == QLatin1Char('\t')) && c != QChar::ObjectReplacementCharacter)
                shown += c;
        if (shown.isEmpty())
            return;
        if (!m_runText.isEmpty() && !m_runState.sameLook(g.ch))
            flushRun();
        if (m_runText.isEmpty())
            m_runState = g.ch;
        m_runText += shown;
        m_blockHasContent = true;
    }

    void fontName(const QString &text)
    {
        if (!m_fontEntryOpen)
            return;
        Font &f = m_fonts[m_currentFont];
        if (f.nameDone)
            return;
        for (QChar c : text) {
            if (c == QLatin1Char(';')) {
                f.name = f.name.trimmed();
                f.nameDone = true;
                return;
            }
            if (f.name.size() < 128)
                f.name += c;
        }
    }

    QTextCharFormat formatOf(const CharState &ch) const
    {
        QTextCharFormat fmt;
        auto it = m_fonts.find(ch.font >= 0 ? ch.font : m_defaultFont);
        if (it != m_fonts.end() && !it->name.isEmpty())
            fmt.setFontFamilies({it->name});
        fmt.setFontPointSize(ch.halfPoints / 2.0);
        fmt.setFontWeight(ch.bold ? QFont::Bold : QFont::Normal);
        fmt.setFontItalic(ch.italic);
        fmt.setFontUnderline(ch.underline);
        if (ch.color > 0 && ch.color < m_colors.size() && m_colors[ch.color].isValid())
            fmt.setForeground(m_colors[ch.color]);
        if (ch.vertical > 0)
            fmt.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
        else if (ch.vertical < 0)
            fmt.setVerticalAlignment(QTextCharFormat::AlignSubScript);
        return fmt;
    }

    void flushRun()
    {
        if (m_runText.isEmpty())
            return;
        m_cursor.insertText(m_runText, formatOf(m_runState));
        m_runText.clear();
    }

    // Ends the current paragraph with the paragraph state in force now.
    void paragraphEnd(bool pageBreak)
    {
        flushBytes();
        if (m_documentClosed || top().dest != Dest::Body)
            return;
        flushRun();
        applyParagraph(top());
        m_cursor.setBlockCharFormat(formatOf(top().ch));
        QTextBlockFormat next;
        if (pageBreak)
            next.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        m_cursor.insertBlock(next, formatOf(top().ch));
        m_blockHasContent = false;
        m_lastWasParagraphEnd = true;
        m_listText.clear();
    }

    void applyParagraph(const Group &g)
    {
        const ParaState &p = g.para;
        QTextBlockFormat fmt = m_cursor.blockFormat();
        fmt.setAlignment(p.align);
        fmt.setRightMargin(p.rightIndent / kTwipsPerPixel);
        fmt.setTopMargin(p.spaceBefore / kTwipsPerPixel);
        fmt.setBottomMargin(p.spaceAfter / kTwipsPerPixel);
        fmt.setTabPositions(p.tabs);
        ListKind kind = p.list;
        if (kind == ListKind::FromListText) {
            bool number = false;
            for (QChar c : m_listText)
                number = number || c.isDigit() || (c.isLetter() && c != QChar(0x00B7));
            kind = number ? ListKind::Decimal : ListKind::Bullet;
        }
        if (kind == ListKind::None) {
            // A list paragraph's indent comes from its list; others keep their own.
            fmt.setLeftMargin(p.leftIndent / kTwipsPerPixel);
            fmt.setTextIndent(p.firstIndent / kTwipsPerPixel);
            m_cursor.setBlockFormat(fmt);
            m_list = nullptr;
            return;
        }
        fmt.setLeftMargin(0);
        fmt.setTextIndent(0);
        m_cursor.setBlockFormat(fmt);
        const QTextListFormat::Style style =
            kind == ListKind::Bullet ? QTextListFormat::ListDisc : QTextListFormat::ListDecimal;
        const int indent = p.listLevel + 1;
        if (m_list && m_list->format().style() == style && m_list->format().indent() == indent) {
            m_list->add(m_cursor.block());
        } else {
            QTextListFormat lf;
            lf.setStyle(style);
            lf.setIndent(indent);
            m_list = m_cursor.createList(lf);
        }
    }

    void finish()
    {
        flushBytes();
        flushRun();
        if (m_blockHasContent || !m_lastWasParagraphEnd) {
            applyParagraph(m_documentClosed ? m_endState : top());
        } else if (m_doc->blockCount() > 1) {
            // The last \par closes the last paragraph; it does not open another.
            QTextCursor c(m_doc);
            c.movePosition(QTextCursor::End);
            c.deletePreviousChar();
        }
    }

    const QByteArray &m_in;
    QTextDocument *m_doc;
    QTextCursor m_cursor;
    qsizetype m_pos = 0;
    std::vector<Group> m_stack;
    int m_overflow = 0; // open groups beyond the depth cap
    RtfReadReport m_report;

    int m_codePage = 1252;
    int m_defaultFont = 0; // font 0 unless \deff says otherwise
    QHash<int, Font> m_fonts;
    int m_currentFont = 0;
    bool m_fontEntryOpen = false;
    QList<QColor> m_colors;
    int m_red = -1, m_green = -1, m_blue = -1;
    ByteDecoder m_decoder;

    int m_ucSkip = 0;
    QByteArray m_pendingBytes;
    int m_pendingFont = -1;
    QString m_runText;
    CharState m_runState;
    QString m_listText;
    QTextList *m_list = nullptr;
    bool m_blockHasContent = false;
    bool m_lastWasParagraphEnd = false;
    bool m_documentClosed = false;
    Group m_endState;
};

// Text that is not RTF, as an editor shows it: line ends as paragraph breaks,
// other control characters (but the tab) dropped.
QString plainTextOf(const QByteArray &bytes)
{
    QString text = codec::isValidUtf8(bytes) ? QString::fromUtf8(bytes) : codec::decode(bytes, codec::CodePage::Windows1254);
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QString out;
    out.reserve(text.size());
    for (QChar c : text)
        if (c.unicode() >= 0x20 || c == QLatin1Char('\t') || c == QLatin1Char('\n'))
            if (c != QChar::ObjectReplacementCharacter)
                out += c;
    return out;
}

bool startsAsRtf(const QByteArray &in)
{
    qsizetype i = 0;
    while (i < in.size() && (in[i] == ' ' || in[i] == '\t' || in[i] == '\r' || in[i] == '\n'))
        ++i;
    return in.mid(i, 5) == "{\\rtf";
}

} // namespace

RtfReadReport readRtf(const QByteArray &rtf, QTextDocument *doc)
{
    RtfReadReport report;
    doc->clear();
    if (rtf.size() > kMaxRtfBytes) {
        report.tooLarge = true;
        return report;
    }
    if (!startsAsRtf(rtf)) {
        doc->setPlainText(plainTextOf(rtf));
        return report;
    }
    // Bytes before "{\rtf" are blanks; start at the brace.
    const QByteArray body = rtf.mid(rtf.indexOf('{'));
    Reader reader(body, doc);
    report = reader.run();
    report.isRtf = true;
    return report;
}

QString rtfToPlainText(const QByteArray &rtf)
{
    QTextDocument doc;
    readRtf(rtf, &doc);
    QString text = doc.toPlainText();
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    text.replace(QChar::Nbsp, QLatin1Char(' '));
    return text;
}

} // namespace az::print
