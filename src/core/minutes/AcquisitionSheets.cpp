#include "minutes/AcquisitionSheets.h"

namespace az::minutes {

namespace {

int ceilDiv(int a, int b) { return a <= 0 ? 0 : (a + b - 1) / b; }

QString ek(int n) { return QStringLiteral("EK-%1").arg(n); }

void appendNumbered(QStringList &rows, int count)
{
    for (int k = 1; k <= count; ++k)
        rows.append(ek(k));
}

bool isBlank(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); }

} // namespace

QList<DisplayLine> hardLines(const QString &text)
{
    QList<DisplayLine> lines;
    qsizetype start = 0;
    for (;;) {
        const qsizetype nl = text.indexOf(QLatin1Char('\n'), start);
        if (nl < 0) {
            lines.append({start, text.size() - start});
            return lines;
        }
        lines.append({start, nl - start});
        start = nl + 1;
    }
}

QList<DisplayLine> wrapColumns(const QString &text, int columns)
{
    if (columns < 1)
        return hardLines(text);
    QList<DisplayLine> lines;
    for (const DisplayLine &hard : hardLines(text)) {
        qsizetype pos = hard.start;
        const qsizetype end = hard.start + hard.length;
        do {
            if (end - pos <= columns) {
                lines.append({pos, end - pos});
                break;
            }
            // The last word start within the line: a character after a blank.
            qsizetype brk = -1;
            for (qsizetype i = pos + columns; i > pos; --i)
                if (isBlank(text[i - 1]) && !isBlank(text[i])) {
                    brk = i;
                    break;
                }
            if (brk < 0) {
                // No blank to break at: blanks that run past the line end stay
                // on it; a word longer than the line is cut where the line ends.
                qsizetype i = pos + columns;
                while (i < end && isBlank(text[i]))
                    ++i;
                brk = i > pos + columns ? i : pos + columns;
            }
            lines.append({pos, brk - pos});
            pos = brk;
        } while (pos < end);
    }
    return lines;
}

QStringList splitSheets(const QString &text, const QList<DisplayLine> &lines, SheetLimits limits)
{
    if (lines.size() <= limits.single)
        return {text};
    QStringList sheets;
    auto slice = [&](int first, int last) {
        const qsizetype from = lines[first].start;
        const qsizetype to = lines[last].start + lines[last].length;
        return text.mid(from, to - from);
    };
    int first = 0;
    for (int i = 0; i < lines.size(); ++i) {
        const bool cut = (i > 0 && i % limits.cutEvery == 0) || i == lines.size() - 1;
        if (cut) {
            sheets.append(slice(first, i));
            first = i + 1;
        }
    }
    return sheets;
}

QStringList continuationRows(int lineCount, const ListCounts &c)
{
    QStringList rows;
    // Owners, first pass: a short text, every 21st owner starts a sheet.
    if (lineCount < 63 && c.owners > 20) {
        int n = 1;
        for (int i = 1; i < c.owners; ++i)
            if (i % 21 == 0)
                rows.append(ek(n++));
    }
    const int sheets = ceilDiv(lineCount, 62);
    // Owners, second pass: 20 owners a sheet.
    if (const int o = ceilDiv(c.owners, 20); sheets < o)
        appendNumbered(rows, o - sheets);
    // Deeds, tax rows and rights: 5 a sheet.
    for (const int n : {c.deeds, c.taxRows, c.rights})
        if (const int d = ceilDiv(n, 5); sheets < d)
            appendNumbered(rows, d - sheets - 1);
    return rows;
}

QStringList commissionContinuationRows(int lineCount, int owners)
{
    QStringList rows;
    if (lineCount < 45 && owners > 17) {
        int n = 1;
        for (int i = 1; i < owners; ++i)
            if (i % 18 == 0)
                rows.append(ek(n++));
    }
    appendNumbered(rows, ceilDiv(owners, 17) - ceilDiv(lineCount, 44));
    return rows;
}

} // namespace az::minutes
