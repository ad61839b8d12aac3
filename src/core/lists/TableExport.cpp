#include "lists/TableExport.h"

#include "base/Codec.h"
#include "base/Format.h"

#include <QFileInfo>
#include <QSaveFile>

namespace az::lists {

QString withExtension(const QString &path, const QString &ext)
{
    const QString dotted = ext.startsWith(QLatin1Char('.')) ? ext : QLatin1Char('.') + ext;
    return path.endsWith(dotted, Qt::CaseInsensitive) ? path : path + dotted;
}

namespace {

// SYLK text values: ';' is the field separator and is written twice; line
// breaks would end the record, so they become blanks.
QString sylkText(QString s)
{
    s.replace(QLatin1Char('\r'), QLatin1Char(' '));
    s.replace(QLatin1Char('\n'), QLatin1Char(' '));
    s.replace(QLatin1Char(';'), QStringLiteral(";;"));
    s.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return s;
}

bool save(const QString &path, const QByteArray &bytes, QString *error)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
        if (error)
            *error = QStringLiteral("Dosya yazılamadı: %1").arg(path);
        return false;
    }
    return true;
}

} // namespace

QByteArray sylkBytes(const Table &table)
{
    QString out = QStringLiteral("ID;PARAZINOTA\r\n");
    const int cols = int(table.headers.size());
    out += QStringLiteral("B;Y%1;X%2\r\n").arg(table.rows.size() + 1).arg(cols);
    for (int c = 0; c < cols; ++c)
        out += QStringLiteral("C;Y1;X%1;K\"%2\"\r\n").arg(c + 1).arg(sylkText(table.headers[c]));
    for (int r = 0; r < table.rows.size(); ++r) {
        const QStringList &row = table.rows[r];
        for (int c = 0; c < cols && c < row.size(); ++c) {
            const QString &cell = row[c];
            if (cell.isEmpty())
                continue;
            QString value;
            const bool isNumber = table.numeric.value(c);
            if (isNumber) {
                // Numbers are shown in Turkish format; SYLK wants a plain number.
                if (const auto n = fmt::parseNumber(cell))
                    value = QString::number(*n, 'g', 15);
            }
            if (value.isEmpty())
                value = QLatin1Char('"') + sylkText(cell) + QLatin1Char('"');
            out += QStringLiteral("C;Y%1;X%2;K%3\r\n").arg(r + 2).arg(c + 1).arg(value);
        }
    }
    out += QStringLiteral("E\r\n");
    return codec::encode(out, codec::CodePage::Windows1254);
}

QByteArray htmlBytes(const Table &table)
{
    QString out;
    out += QStringLiteral("<!DOCTYPE html>\n<html lang=\"tr\">\n<head>\n<meta charset=\"utf-8\">\n<title>%1</title>\n")
               .arg(table.title.toHtmlEscaped());
    out += QStringLiteral("<style>body{font-family:Arial,sans-serif;font-size:10pt}"
                          "table{border-collapse:collapse}th,td{border:1px solid #999;padding:2px 6px}"
                          "th{background:#e8e8e8}td.n{text-align:right}</style>\n</head>\n<body>\n");
    if (!table.title.isEmpty())
        out += QStringLiteral("<h3>%1</h3>\n").arg(table.title.toHtmlEscaped());
    out += QStringLiteral("<table>\n<tr>");
    for (const QString &h : table.headers)
        out += QStringLiteral("<th>%1</th>").arg(h.toHtmlEscaped());
    out += QStringLiteral("</tr>\n");
    for (const QStringList &row : table.rows) {
        out += QStringLiteral("<tr>");
        for (int c = 0; c < table.headers.size(); ++c) {
            const QString cell = row.value(c);
            out += table.numeric.value(c) ? QStringLiteral("<td class=\"n\">") : QStringLiteral("<td>");
            out += cell.toHtmlEscaped() + QStringLiteral("</td>");
        }
        out += QStringLiteral("</tr>\n");
    }
    out += QStringLiteral("</table>\n</body>\n</html>\n");
    return out.toUtf8();
}

bool writeSylk(const QString &path, const Table &table, QString *error) { return save(path, sylkBytes(table), error); }

bool writeHtml(const QString &path, const Table &table, QString *error) { return save(path, htmlBytes(table), error); }

} // namespace az::lists
