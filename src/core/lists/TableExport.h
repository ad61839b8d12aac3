#pragma once
// Writers for lists saved as files for other programs: SYLK (opened by any
// spreadsheet; Windows-1254, value records only, never a formula) and HTML
// (UTF-8 with a meta charset, every cell escaped). Every list screen uses them.
#include <QString>
#include <QStringList>
#include <QList>

namespace az::lists {

struct Table {
    QString title;
    QStringList headers;
    QList<QStringList> rows;   // cell texts as shown on screen
    QList<bool> numeric;       // per column: right-aligned number (SYLK writes it as a number)
};

// Appends ".ext" only when the name does not end with it already (any letter case).
QString withExtension(const QString &path, const QString &ext);

// Both return false with *error set (Turkish) when the file cannot be written.
bool writeSylk(const QString &path, const Table &table, QString *error = nullptr);
bool writeHtml(const QString &path, const Table &table, QString *error = nullptr);

// The bytes written, for tests and previews.
QByteArray sylkBytes(const Table &table);
QByteArray htmlBytes(const Table &table);

} // namespace az::lists
