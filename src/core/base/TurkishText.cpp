#include "base/TurkishText.h"

#include <algorithm>
#include <QLocale>

namespace az::text {

namespace {

const QLocale &turkish()
{
    static const QLocale loc(QLocale::Turkish, QLocale::Turkey);
    return loc;
}

// Primary rank of each letter of the Turkish alphabet (with Q, W, X in their
// Latin places). Upper-case letters only: keys are built from folded text.
int letterRank(char16_t c)
{
    static const char16_t order[] = {u'A', u'B', u'C', u'Ç', u'D', u'E', u'F', u'G', u'Ğ', u'H', u'I', u'İ',
                                     u'J', u'K', u'L', u'M', u'N', u'O', u'Ö', u'P', u'Q', u'R', u'S', u'Ş',
                                     u'T', u'U', u'Ü', u'V', u'W', u'X', u'Y', u'Z'};
    for (int i = 0; i < int(sizeof(order) / sizeof(order[0])); ++i)
        if (order[i] == c)
            return i;
    return -1;
}

// Appends primary weights to key and secondary (accent) weights to sec.
void weigh(const QString &folded, QList<quint32> &key, QList<quint32> &sec)
{
    for (QChar ch : folded) {
        const char16_t c = ch.unicode();
        int rank = letterRank(c);
        quint32 accent = 0;
        if (rank < 0 && ch.decompositionTag() == QChar::Canonical) {
            // Â, Î, Û and other accented letters sort with their base letter.
            const QString d = ch.decomposition();
            if (!d.isEmpty()) {
                rank = letterRank(d.at(0).toUpper().unicode());
                accent = d.size() > 1 ? d.at(1).unicode() : 1;
            }
        }
        if (rank >= 0)
            key.append(0x100000u + quint32(rank));
        else if (ch.isDigit())
            key.append(0x80000u + quint32(ch.digitValue()));
        else if (ch.isLetter())
            key.append(0x200000u + c);  // letters outside the alphabet come last
        else
            key.append(quint32(c));     // blanks and punctuation first
        sec.append(accent);
    }
}

} // namespace

QString upper(const QString &s) { return turkish().toUpper(s); }
QString lower(const QString &s) { return turkish().toLower(s); }

bool equalsNoCase(const QString &a, const QString &b)
{
    return upper(nfc(a)) == upper(nfc(b));
}

int compare(const QString &a, const QString &b, bool caseSensitive)
{
    const QString fa = upper(nfc(a));
    const QString fb = upper(nfc(b));
    QList<quint32> ka, kb, sa, sb;
    weigh(fa, ka, sa);
    weigh(fb, kb, sb);
    if (ka != kb)
        return std::lexicographical_compare(ka.begin(), ka.end(), kb.begin(), kb.end()) ? -1 : 1;
    if (sa != sb)
        return std::lexicographical_compare(sa.begin(), sa.end(), sb.begin(), sb.end()) ? -1 : 1;
    if (!caseSensitive)
        return 0;
    // Same letters: upper case before lower case, then code points.
    const int c = QString::compare(a, b, Qt::CaseSensitive);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

QByteArray sortKey(const QString &s)
{
    QList<quint32> key, sec;
    weigh(upper(nfc(s)), key, sec);
    QByteArray out;
    out.reserve((key.size() + sec.size()) * 3 + 1);
    auto put = [&out](quint32 w) {
        out.append(char((w >> 16) & 0xFF));
        out.append(char((w >> 8) & 0xFF));
        out.append(char(w & 0xFF));
    };
    for (quint32 w : key)
        put(w + 1);  // never a zero triple, so the separator sorts first
    put(0);
    for (quint32 w : sec)
        put(w);
    return out;
}

QString nfc(const QString &s) { return s.normalized(QString::NormalizationForm_C); }

QString simplified(const QString &s) { return s.simplified(); }

} // namespace az::text
