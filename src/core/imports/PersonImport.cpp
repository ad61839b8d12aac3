/*
 * Reads a person sheet from xlsx, csv/txt or xls, where xls is first staged into a temporary
 * SQLite file, and inserts its rows into the Kisi record set as one command step. Sheet columns
 * map by position to KISI's columns without KISI_ID, at most 13 of them. While rows are posted, a
 * collecting prompter replaces the module's own, so the warnings of rejected rows become one
 * summary. A record or database error stops the step and returns an empty result.
 */
#include "imports/PersonImport.h"

#include "base/Progress.h"
#include "base/Prompter.h"
#include "commands/Command.h"
#include "data/DataModule.h"
#include "data/FieldCheck.h"
#include "data/RecordSet.h"
#include "db/Db.h"
#include "foreign/MdbStage.h"
#include "foreign/StageRunner.h"
#include "foreign/XlsStage.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

namespace az::imports {

namespace {

QString S(const char *s) { return QString::fromUtf8(s); }

// Keeps the person rules' warnings for one message at the end instead of a box per row.
class CollectingPrompter : public Prompter {
public:
    // Info is dropped and questions are answered no, so no dialog opens during the import. Only
    // the latest warning is kept.
    void info(const QString &) override {}
    void warn(const QString &text) override { last = text; }
    bool askYesNo(const QString &) override { return false; }
    QString last;
};

// Restores the data module's prompter on every exit path.
struct PrompterSwap {
    // Created inside the step lambda, so the original prompter is back before the handlers and the
    // final messages use it.
    PrompterSwap(data::DataModule &dm, Prompter &p) : dm(dm), old(dm.prompter()) { dm.setPrompter(p); }
    ~PrompterSwap() { dm.setPrompter(old); }
    data::DataModule &dm;
    Prompter &old;
};

// A row with no cells, or only whitespace cells, is blank.
bool blankRow(const QStringList &row)
{
    for (const QString &c : row)
        if (!c.trimmed().isEmpty())
            return false;
    return true;
}

} // namespace

// Sheet column i fills the i-th KISI column in table order, skipping KISI_ID. Columns past the
// thirteenth are never filled.
QStringList personSheetColumns(data::DataModule &dm)
{
    QStringList out;
    for (const db::ColumnInfo &c : dm.db().columns(S("KISI")))
        if (c.name.compare(QLatin1String("KISI_ID"), Qt::CaseInsensitive) != 0 && out.size() < 13)
            out << c.name;
    return out;
}

QString personSheetNotice(const QString &sampleFolder)
{
    return S("DİKKAT!!! Kişi bilgileri ") + QDir::toNativeSeparators(QDir(sampleFolder).filePath(S("kisi.xls")))
        + S(" örneğinde olduğu gibi girilmelidir");
}

Sheet readPersonSheet(const QString &path, Progress &progress)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("xlsx"))
        return readXlsxSheet(path);
    if (suffix == QLatin1String("csv") || suffix == QLatin1String("txt"))
        return readCsvSheet(path);
    if (suffix == QLatin1String("xls")) {
        // The temporary folder and the staged file are removed when dir leaves scope, after
        // readStagedSheet has returned.
        QTemporaryDir dir;
        if (!dir.isValid())
            throw ListError(S("Geçici klasör oluşturulamadı."));
        const QString staged = dir.filePath(S("sayfa.sqlite"));
        const foreign::StageResult r = foreign::stageForeignFile(path, staged, progress);
        if (!r.ok)
            throw ListError(r.message);
        return readStagedSheet(staged);
    }
    throw ListError(S("Kişi listesi .xls, .xlsx ya da .csv dosyası olmalıdır: ") + path);
}

PersonImportResult importPersons(data::DataModule &dm, const Sheet &sheet)
{
    PersonImportResult result;
    // Row 0 is the header. A single blank row counts as empty, while a header alone passes and
    // adds nothing.
    if (sheet.rows.isEmpty() || (sheet.rows.size() == 1 && blankRow(sheet.rows.first()))) {
        dm.prompter().warn(S("Çalışma sayfası boş; hiçbir kişi eklenmedi."));
        return result;
    }
    const QStringList columns = personSheetColumns(dm);
    data::RecordSet &kisi = *dm.set(S("Kisi"));
    CollectingPrompter collecting;
    // Kept outside the lambda so the error message can name the sheet row.
    int rowNo = 0;
    try {
        commands::run(dm, S("Malik Oku (Excel)"), [&] {
            PrompterSwap swap(dm, collecting);
            ProgressScope scope(dm.progress(), S("Kişiler okunuyor"), int(sheet.rows.size() - 1));
            for (qsizetype r = 1; r < sheet.rows.size(); ++r) {
                // Counts rows from 1 for the message, so sheet index 1 is row 2.
                rowNo = int(r + 1);
                scope.step();
                const QStringList &row = sheet.rows[r];
                if (blankRow(row))
                    continue;
                // Empty cells set nothing, leaving the field as insert left it. Cells past the
                // row's end count as empty.
                kisi.insert();
                for (int c = 0; c < columns.size(); ++c) {
                    const QString v = c < row.size() ? row[c].trimmed() : QString();
                    if (!v.isEmpty())
                        kisi.setValue(columns[c], v);
                }
                // Cleared so a skipped row reports only its own warning, or "kaydedilmedi" when
                // none came.
                collecting.last.clear();
                try {
                    kisi.post();
                    ++result.added;
                } catch (const data::Abort &) {
                    if (kisi.isEditing())
                        kisi.cancel();
                    result.skipped << S("satır ") + QString::number(rowNo) + S(": ")
                            + (collecting.last.isEmpty() ? S("kaydedilmedi") : collecting.last);
                }
            }
        });
    } catch (const data::RecordError &e) {
        // A RecordError abandons the whole step. The open edit is cancelled and an empty result
        // returned.
        if (kisi.isEditing())
            kisi.cancel();
        dm.prompter().warn(QString::number(rowNo) + S(". satır kaydedilemedi; hiçbir kişi eklenmedi:\n") + e.message());
        return {};
    } catch (const db::DbError &e) {
        if (kisi.isEditing())
            kisi.cancel();
        dm.prompter().warn(e.message());
        return {};
    }
    result.done = true;
    // Skipped rows are listed in one warning, shown before the added count.
    if (!result.skipped.isEmpty())
        dm.prompter().warn(QString::number(result.skipped.size()) + S(" satır eklenmedi:\n") + result.skipped.join(QLatin1Char('\n')));
    dm.prompter().info(QString::number(result.added) + S(" kişi eklendi."));
    return result;
}

} // namespace az::imports
