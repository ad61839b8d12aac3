/*
 * Opens a KayaSoft folder so its works can be chosen and imported. The constructor stages the
 * folder once into a SQLite file in its temporary directory and checks that it holds the KayaSoft
 * tables. It then reads every is_adi row into display texts, along with its Kayit_no and
 * Mahalle_koy. importWork copies that staged file under a new name on each call and runs
 * importStaged on the copy, removing it whether the import succeeds or throws, so the staged file
 * itself stays unchanged between imports. formatKayaRegister runs the area formatting alone as one
 * named command.
 */
#include "imports/KayaSoftSource.h"

#include "base/Format.h"
#include "base/Progress.h"
#include "commands/Command.h"
#include "data/DataModule.h"
#include "db/Db.h"
#include "foreign/StageRunner.h"
#include "imports/ImportRunner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace az::imports {

namespace {

// Null gives an empty text. A field declared DATE goes through the display date format, a double
// through fmt::general, and anything else is returned as its text.
QString cellText(const QVariant &v, const QString &declaredType)
{
    if (v.isNull())
        return {};
    if (declaredType.startsWith(QLatin1String("DATE"), Qt::CaseInsensitive))
        return fmt::dbDateToDisplay(v.toString());
    if (v.typeId() == QMetaType::Double)
        return fmt::general(v.toDouble());
    return v.toString();
}

} // namespace

KayaSoftSource::KayaSoftSource(const QString &folder, Progress &progress) : m_folder(folder)
{
    const Reader *reader = readerFor(Format::KayaSoft);
    if (!QFileInfo(folder).isDir())
        throw ImportError(QStringLiteral("Klasör bulunamadı: %1").arg(QDir::toNativeSeparators(folder)));
    // The temporary directory is created with the object; without it, staging has nowhere to
    // write.
    if (!m_dir.isValid())
        throw ImportError(QStringLiteral("Geçici klasör oluşturulamadı."));
    m_staged = m_dir.filePath(QStringLiteral("kaynak.sqlite"));
    const foreign::StageResult r = foreign::stageForeignFile(folder, m_staged, progress);
    if (!r.ok)
        throw ImportError(r.message);

    // Opened read-only: the checks and the listing change nothing.
    db::Db staging(m_staged, db::Db::Mode::ReadOnly);
    requireSource(staging, reader->needs, reader->kindName, QStringLiteral("main"));
    const QList<db::ColumnInfo> columns = staging.columns(QStringLiteral("is_adi"));
    int keyColumn = 0, nameColumn = 0;
    // Names are matched case-insensitively, and their positions are kept to pick each row's number
    // and name.
    for (const db::ColumnInfo &c : columns) {
        if (c.name.compare(QLatin1String("Kayit_no"), Qt::CaseInsensitive) == 0)
            keyColumn = int(m_columns.size());
        if (c.name.compare(QLatin1String("Mahalle_koy"), Qt::CaseInsensitive) == 0)
            nameColumn = int(m_columns.size());
        m_columns << c.name;
    }
    // Every field in the table's order (no source name enters the statement);
    // the staged rows are in the table's key order (rowid order).
    auto st = staging.prepare(QStringLiteral("SELECT * FROM is_adi ORDER BY rowid"));
    while (st.step()) {
        QStringList row;
        for (int i = 0; i < columns.size(); ++i)
            row << cellText(st.value(i), columns[i].declaredType);
        m_rows << row;
        m_workNos << st.value(keyColumn).toLongLong();
        m_workNames << st.value(nameColumn).toString().trimmed();
    }
}

ImportSummary KayaSoftSource::importWork(data::DataModule &dm, const ImportRequest &request, Progress &progress)
{
    if (request.isNo == 0)
        throw ImportError(QStringLiteral("Aktarılacak iş seçilmedi."));
    // The reader adds its working columns to the staged file: each import
    // works on a copy of its own.
    const QString copy = m_dir.filePath(QStringLiteral("is%1.sqlite").arg(++m_copies));
    if (!QFile::copy(m_staged, copy))
        throw ImportError(QStringLiteral("Geçici dosya yazılamadı: %1").arg(QDir::toNativeSeparators(copy)));
    ImportRequest r = request;
    r.format = Format::KayaSoft;
    // The copy is removed on success and on any exception, which is then rethrown unchanged.
    try {
        ImportSummary s = importStaged(dm, copy, r, progress);
        QFile::remove(copy);
        return s;
    } catch (...) {
        QFile::remove(copy);
        throw;
    }
}

ImportSummary formatKayaRegister(data::DataModule &dm)
{
    ImportSummary s;
    QStringList notNumbers;
    // The warning is built after the command has run, from the pages formatKayaAreas listed.
    commands::run(dm, QStringLiteral("Ha,m2 Düzenle"), [&] { formatKayaAreas(dm.db(), &notNumbers); });
    if (!notNumbers.isEmpty())
        s.warnings << kayaAreaWarning(notNumbers);
    s.messages << QStringLiteral("Ha,m Düzenlendi!!!");
    return s;
}

} // namespace az::imports
