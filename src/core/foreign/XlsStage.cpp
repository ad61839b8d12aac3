/*
 * Converts the first worksheet of an .xls workbook into a staging SQLite table of text cells.
 * stageXls opens the workbook through FreeXL, and the Workbook guard closes it on every exit. It
 * checks that there is a sheet and that the first sheet's dimensions are within the row and column
 * caps. It then creates table SAYFA with the row key SATIR and one TEXT column per sheet column,
 * and inserts every sheet row in one transaction. xlsNumberText and xlsDateText turn cell values
 * into display text; a database error deletes the output and becomes StageError.
 */
#include "foreign/XlsStage.h"

#include "base/Progress.h"
#include "db/Db.h"

#include <QFile>
#include <QFileInfo>

#include <freexl.h>

#include <cmath>

namespace az::foreign {

namespace {

// Decodes UTF-8 literals, so the Turkish characters in the messages survive.
QString S(const char *s) { return QString::fromUtf8(s); }

// The caps are checked before the output file is created, so an oversized sheet leaves nothing
// behind.
constexpr unsigned kMaxRows = 1'000'000;
constexpr unsigned kMaxColumns = 256;

// Closes the workbook on every exit path.
struct Workbook {
    const void *handle = nullptr;
    ~Workbook()
    {
        if (handle)
            freexl_close(handle);
    }
};

// Picks the error text by looking at the first 512 bytes, trimmed and lower-cased: a leading '<'
// or an "<html" or "<table" tag marks an HTML page saved under an .xls name. An unreadable file
// leaves head empty and gets the generic message.
QString notAWorkbook(const QString &source)
{
    QFile f(source);
    QByteArray head;
    if (f.open(QIODevice::ReadOnly))
        head = f.read(512).trimmed().toLower();
    if (head.startsWith('<') || head.contains("<html") || head.contains("<table"))
        return S("Dosya gerçekte bir HTML sayfası, Excel çalışma kitabı değil: ") + source
            + S(" (Dosyayı Excel'de açıp \"Excel Çalışma Kitabı (.xlsx)\" olarak kaydederek yeniden deneyiniz.)");
    return S("Dosya bir Excel 97-2003 (.xls) çalışma kitabı değil ya da bozuk: ") + source;
}

} // namespace

// Only the extension is checked, ignoring case: "DATA.XLS" is true and "x.xlsx" is false.
bool isXlsFile(const QString &path) { return path.endsWith(QLatin1String(".xls"), Qt::CaseInsensitive); }

QString xlsNumberText(double v)
{
    // Whole values below 1e15 go through qint64, so 12345678901.0 prints as "12345678901" rather
    // than in exponent form. The bound keeps the cast within range and below the point where
    // doubles stop being exact integers. Anything else uses 15 significant digits, e.g. 0.1 gives
    // "0.1" and 1e16 gives "1e+16".
    if (std::isfinite(v) && v == std::trunc(v) && std::fabs(v) < 1e15)
        return QString::number(qint64(v));
    return QString::number(v, 'g', 15);
}

QString xlsDateText(const QString &iso)
{
    // Only the first 10 characters are parsed, and an unparseable value is returned unchanged.
    // "2003-04-05 00:00:00" gives "05/04/2003"; "2003-04-05 13:30:00" gives "05/04/2003 13:30:00"
    // because mid(11) skips the separator.
    const QDate d = QDate::fromString(iso.left(10), Qt::ISODate);
    if (!d.isValid())
        return iso;
    QString out = d.toString(S("dd/MM/yyyy"));
    const QString time = iso.mid(11).trimmed();
    if (!time.isEmpty() && time != QLatin1String("00:00:00"))
        out += QLatin1Char(' ') + time;
    return out;
}

XlsStageReport stageXls(const QString &source, const QString &outSqlite, Progress &progress)
{
    if (!QFileInfo::exists(source))
        throw StageError(S("Dosya bulunamadı: ") + source);
    Workbook wb;
    // The path is converted to the local 8-bit file-name encoding for the C API. Any open failure
    // is reported through notAWorkbook.
    if (freexl_open(QFile::encodeName(source).constData(), &wb.handle) != FREEXL_OK)
        throw StageError(notAWorkbook(source));
    unsigned int sheets = 0;
    if (freexl_get_info(wb.handle, FREEXL_BIFF_SHEET_COUNT, &sheets) != FREEXL_OK || sheets == 0)
        throw StageError(S("Çalışma kitabında sayfa yok: ") + source);
    // Index 0 selects the first worksheet; the other sheets are never read.
    if (freexl_select_active_worksheet(wb.handle, 0) != FREEXL_OK)
        throw StageError(S("Çalışma kitabının ilk sayfası okunamadı: ") + source);
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (freexl_worksheet_dimensions(wb.handle, &rows, &columns) != FREEXL_OK)
        throw StageError(S("Çalışma kitabının ilk sayfası okunamadı: ") + source);
    if (rows > kMaxRows || columns > kMaxColumns)
        throw StageError(S("Çalışma sayfası okunamayacak kadar büyük: ") + source);

    XlsStageReport report;
    report.rows = rows;
    report.columns = columns;
    try {
        db::Db out(outSqlite, db::Db::Mode::ReadWriteCreate);
        QString ddl = S("CREATE TABLE SAYFA (SATIR INTEGER PRIMARY KEY");
        QString ins = S("INSERT INTO SAYFA (SATIR");
        QString marks = S("?");
        // Columns are named C1..Cn after the sheet's column count, and the statement has n+1
        // parameters with SATIR first.
        for (int c = 1; c <= columns; ++c) {
            ddl += S(", C") + QString::number(c) + S(" TEXT");
            ins += S(", C") + QString::number(c);
            marks += S(", ?");
        }
        // The table is created before the row transaction begins.
        out.execute(ddl + S(")"));
        db::Transaction t(out);
        db::Statement st = out.prepare(ins + S(") VALUES (") + marks + S(")"));
        ProgressScope scope(progress, S("Excel sayfası okunuyor"), int(rows));
        for (unsigned int r = 0; r < rows; ++r) {
            // Bindings are not cleared, but every parameter is rebound on each row, either to a
            // value or to NULL, so no value carries over.
            st.reset();
            // SATIR is 1-based and includes the heading row: sheet row 0 is stored as 1.
            st.bind(1, qint64(r + 1));
            for (unsigned short c = 0; c < columns; ++c) {
                FreeXL_CellValue v;
                // The parameter is c+2 because parameter 1 is SATIR and c is 0-based: sheet column
                // 0 binds parameter 2, which is C1. An unreadable cell becomes NULL.
                if (freexl_get_cell_value(wb.handle, r, c, &v) != FREEXL_OK) {
                    st.bindNull(c + 2);
                    continue;
                }
                switch (v.type) {
                case FREEXL_CELL_INT:
                    st.bind(c + 2, QString::number(v.value.int_value));
                    break;
                case FREEXL_CELL_DOUBLE:
                    st.bind(c + 2, xlsNumberText(v.value.double_value));
                    break;
                case FREEXL_CELL_TEXT:
                case FREEXL_CELL_SST_TEXT:
                    st.bind(c + 2, QString::fromUtf8(v.value.text_value));
                    break;
                case FREEXL_CELL_DATE:
                case FREEXL_CELL_DATETIME:
                    st.bind(c + 2, xlsDateText(QString::fromUtf8(v.value.text_value)));
                    break;
                // Time-only values keep FreeXL's own text; only dates are reformatted.
                case FREEXL_CELL_TIME:
                    st.bind(c + 2, QString::fromUtf8(v.value.text_value));
                    break;
                // Any other cell type, including empty cells, is stored as NULL.
                default:
                    st.bindNull(c + 2);
                }
            }
            st.exec();
            scope.step();
        }
        t.commit();
    } catch (const db::DbError &e) {
        // Only database errors are caught here; the partial file is removed before rethrowing as
        // StageError.
        QFile::remove(outSqlite);
        throw StageError(S("Ara dosya yazılamadı: ") + e.message());
    }
    return report;
}

} // namespace az::foreign
