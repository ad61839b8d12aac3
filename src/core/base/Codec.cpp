#include "base/Codec.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <array>

namespace az::codec {

namespace {

// Windows-1254 differs from Latin-1 in 0x80-0x9F and in six Turkish letters.
constexpr std::array<char16_t, 32> kCp1254High80 = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0xFFFD, 0xFFFD, 0xFFFD,
    0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0xFFFD, 0x0178};

char16_t cp1254ToUnicode(unsigned char b)
{
    if (b < 0x80)
        return b;
    if (b < 0xA0)
        return kCp1254High80[b - 0x80];
    switch (b) {
    case 0xD0: return 0x011E; // Ğ
    case 0xDD: return 0x0130; // İ
    case 0xDE: return 0x015E; // Ş
    case 0xF0: return 0x011F; // ğ
    case 0xFD: return 0x0131; // ı
    case 0xFE: return 0x015F; // ş
    default: return b;        // the rest is Latin-1
    }
}

// IBM857 (DOS Turkish), 0x80-0xFF.
constexpr std::array<char16_t, 128> kIbm857High = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x0131, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x0130, 0x00D6, 0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x015E, 0x015F,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x011E, 0x011F,
    0x00BF, 0x00AE, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x00C0,
    0x00A9, 0x2563, 0x2551, 0x2557, 0x255D, 0x00A2, 0x00A5, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x00E3, 0x00C3,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4,
    0x00BA, 0x00AA, 0x00CA, 0x00CB, 0x00C8, 0xFFFD, 0x00CD, 0x00CE,
    0x00CF, 0x2518, 0x250C, 0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580,
    0x00D3, 0x00DF, 0x00D4, 0x00D2, 0x00F5, 0x00D5, 0x00B5, 0xFFFD,
    0x00D7, 0x00DA, 0x00DB, 0x00D9, 0x00EC, 0x00FF, 0x00AF, 0x00B4,
    0x00AD, 0x00B1, 0xFFFD, 0x00BE, 0x00B6, 0x00A7, 0x00F7, 0x00B8,
    0x00B0, 0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2, 0x25A0, 0x00A0};

char16_t ibm857ToUnicode(unsigned char b)
{
    return b < 0x80 ? char16_t(b) : kIbm857High[b - 0x80];
}

// Our own tables rather than ICU converters: the result must not depend on
// which converters the installed ICU happens to carry.
template <typename F>
QString decodeTable(const QByteArray &bytes, F map)
{
    QString out;
    out.resize(bytes.size());
    QChar *d = out.data();
    for (qsizetype i = 0; i < bytes.size(); ++i)
        d[i] = QChar(map(static_cast<unsigned char>(bytes[i])));
    return out;
}

struct ReverseTable {
    std::array<short, 65536> byteOf;
    template <typename F>
    explicit ReverseTable(F map)
    {
        byteOf.fill(-1);
        for (int b = 0; b < 256; ++b) {
            const char16_t u = map(static_cast<unsigned char>(b));
            if (u != 0xFFFD && byteOf[u] < 0)
                byteOf[u] = short(b);
        }
    }
};

QByteArray encodeTable(const QString &text, const ReverseTable &rev)
{
    const QString n = text.normalized(QString::NormalizationForm_C);
    QByteArray out;
    out.reserve(n.size());
    for (QChar c : n) {
        const short b = rev.byteOf[c.unicode()];
        out.append(b >= 0 ? char(b) : '?');
    }
    return out;
}

const ReverseTable &reverse1254()
{
    static const ReverseTable t(cp1254ToUnicode);
    return t;
}

const ReverseTable &reverse857()
{
    static const ReverseTable t(ibm857ToUnicode);
    return t;
}

} // namespace

QString decode(const QByteArray &bytes, CodePage cp)
{
    switch (cp) {
    case CodePage::Windows1254: return decodeTable(bytes, cp1254ToUnicode);
    case CodePage::IBM857: return decodeTable(bytes, ibm857ToUnicode);
    case CodePage::Utf8: {
        QStringDecoder dec(QStringDecoder::Utf8);
        return dec.decode(bytes);
    }
    }
    return {};
}

QByteArray encode(const QString &text, CodePage cp)
{
    switch (cp) {
    case CodePage::Windows1254: return encodeTable(text, reverse1254());
    case CodePage::IBM857: return encodeTable(text, reverse857());
    case CodePage::Utf8: return text.toUtf8();
    }
    return {};
}

bool isValidUtf8(const QByteArray &bytes)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData());
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n;) {
        const unsigned char c = p[i];
        int len = 0;
        char32_t cp = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            len = 2;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            len = 3;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            len = 4;
            cp = c & 0x07;
        } else {
            return false;
        }
        if (i + len > n)
            return false;
        for (int k = 1; k < len; ++k) {
            if ((p[i + k] & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (p[i + k] & 0x3F);
        }
        // Overlong forms, surrogates and values beyond U+10FFFF are not UTF-8.
        if ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000)
            || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += len;
    }
    return true;
}

bool parseCodePage(const QString &name, CodePage *out)
{
    const QString n = name.trimmed().toLower().remove(QLatin1Char('-')).remove(QLatin1Char('_'));
    if (n == QLatin1String("1254") || n == QLatin1String("windows1254") || n == QLatin1String("cp1254")) {
        *out = CodePage::Windows1254;
        return true;
    }
    if (n == QLatin1String("857") || n == QLatin1String("ibm857") || n == QLatin1String("cp857")) {
        *out = CodePage::IBM857;
        return true;
    }
    if (n == QLatin1String("utf8")) {
        *out = CodePage::Utf8;
        return true;
    }
    return false;
}

} // namespace az::codec
