/*
 * Brings the posting table ASK.DB into the project through three separately callable steps.
 * stageAskTable finds the file, runs the isolated staging conversion into a new SQLite file and
 * reads that file's single table into memory. appendAskRows attaches the staging file under the
 * source schema, creates or checks the project's ASK against the staged columns, and copies every
 * row in one command. splitRegisterAreas rewrites the hectare, metre and decimetre texts of
 * KUTUK_B pages from their areas. appendAskRows needs the staging file written by stageAskTable to
 * still exist.
 */
#include "imports/AskiImport.h"

#include "base/Progress.h"
#include "commands/Command.h"
#include "data/DataModule.h"
#include "data/ProjectOpen.h"
#include "db/Db.h"
#include "foreign/StageRunner.h"
#include "imports/RegisterImport.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace az::imports {

namespace {

#define S QStringLiteral

const QString kAsk = S("ASK");

// The declared types the staging step writes; nothing else enters the project's schema.
bool knownType(const QString &type)
{
    static const QStringList fixed = {S("INTEGER"), S("DOUBLE"), S("BOOLEAN"), S("DATETIME"), S("LONGTEXT"), S("BLOB"), S("TEXT")};
    if (fixed.contains(type, Qt::CaseInsensitive))
        return true;
    // The type must be VARCHAR with 1 to 5 digits: "varchar(40)" is accepted, while "VARCHAR" and
    // "VARCHAR(123456)" are rejected.
    static const QRegularExpression varchar(S("^VARCHAR\\([0-9]{1,5}\\)$"), QRegularExpression::CaseInsensitiveOption);
    return varchar.match(type).hasMatch();
}

QString quoted(const QString &name)
{
    // A name that quoteIdentifier refuses becomes an ImportError naming the field.
    try {
        return db::Db::quoteIdentifier(name);
    } catch (const db::DbError &) {
        throw ImportError(S("ASK tablosunda projeye alınamayacak bir alan adı var: «%1».").arg(name));
    }
}

// Detaches the staged table on every exit path.
struct Attached {
    db::Db &db;
    // Attaches in the constructor and detaches in the destructor. Detach errors are swallowed
    // because an exception thrown from a destructor during unwinding would terminate the program.
    Attached(db::Db &d, const QString &path) : db(d) { db.attach(path, kSourceSchema); }
    ~Attached()
    {
        try {
            db.detach(kSourceSchema);
        } catch (...) {
        }
    }
};

} // namespace

QString askTableFile(const QString &folderOrFile)
{
    const QFileInfo fi(folderOrFile);
    // An existing file is returned whatever its name; stageAskTable checks the suffix afterwards.
    if (fi.isFile())
        return fi.absoluteFilePath();
    if (!fi.isDir())
        return {};
    const QDir dir(folderOrFile);
    // Only files are listed, and the first name matching ASK.DB in any letter case wins, e.g.
    // "ask.db" or "Ask.Db".
    for (const QString &n : dir.entryList(QDir::Files)) {
        if (n.compare(S("ASK.DB"), Qt::CaseInsensitive) == 0)
            return dir.filePath(n);
    }
    return {};
}

AskTable stageAskTable(const QString &folderOrFile, const QString &stagedPath, Progress &progress)
{
    const QString file = askTableFile(folderOrFile);
    // The message tells a folder without ASK.DB apart from a path that does not exist.
    if (file.isEmpty())
        throw ImportError(QFileInfo(folderOrFile).isDir() ? S("Seçilen klasörde ASK.DB tablosu yok: %1").arg(folderOrFile)
                                                          : S("Dosya bulunamadı: %1").arg(folderOrFile));
    if (QFileInfo(file).suffix().compare(S("db"), Qt::CaseInsensitive) != 0)
        throw ImportError(S("Seçilen dosya bir Paradox tablosu (.DB) değil: %1").arg(QFileInfo(file).fileName()));
    // Staging reports failure in its result rather than by throwing, so its message is passed on
    // here.
    const foreign::StageResult r = foreign::stageForeignFile(file, stagedPath, progress);
    if (!r.ok)
        throw ImportError(r.message);

    AskTable t;
    t.stagedPath = stagedPath;
    db::Db st(stagedPath, db::Db::Mode::ReadOnly);
    const QStringList tables = st.tables();
    // A staged posting table must hold exactly one table; any other count is refused.
    if (tables.size() != 1)
        throw ImportError(S("ASK.DB okunamadı: beklenen tek tablo yerine %1 tablo bulundu.").arg(tables.size()));
    t.table = tables.first();
    for (const db::ColumnInfo &c : st.columns(t.table))
        t.columns << c.name;
    if (t.columns.isEmpty())
        throw ImportError(S("ASK.DB okunamadı: tabloda alan yok."));
    // Ordering by rowid keeps the order in which staging wrote the rows.
    auto rd = st.prepare(S("SELECT * FROM %1 ORDER BY rowid").arg(quoted(t.table)));
    while (rd.step()) {
        QList<QVariant> row;
        row.reserve(rd.columnCount());
        for (int i = 0; i < rd.columnCount(); ++i)
            row << rd.value(i);
        t.rows.push_back(std::move(row));
    }
    return t;
}

int appendAskRows(data::DataModule &dm, const AskTable &staged)
{
    db::Db &db = dm.db();
    // The read-only handle lives only in this block, so it is gone before the same file is
    // attached below.
    QList<db::ColumnInfo> source;
    {
        db::Db st(staged.stagedPath, db::Db::Mode::ReadOnly);
        source = st.columns(staged.table);
    }
    QStringList names, decls;
    for (const db::ColumnInfo &c : source) {
        // Every column type is checked before anything is written, so one unknown type leaves the
        // project untouched.
        if (!knownType(c.declaredType))
            throw ImportError(S("ASK tablosunun «%1» alanının türü tanınmadı (%2).").arg(c.name, c.declaredType));
        names << quoted(c.name);
        decls << quoted(c.name) + QLatin1Char(' ') + c.declaredType.toUpper();
    }
    // An ASK already in the project takes rows only when its columns are the source's, in order.
    if (db.hasTable(kAsk)) {
        const QList<db::ColumnInfo> have = db.columns(kAsk);
        // Compares position by position up to the longer list, with a missing side shown as
        // "(yok)". If the project has 3 columns and the source 4, step i=3 compares "(yok)" with
        // the source's fourth column and reports field 4. Name and type are compared ignoring
        // case, matching the upper-cased types used at creation.
        for (qsizetype i = 0; i < std::max(have.size(), source.size()); ++i) {
            const QString a = i < have.size() ? S("%1 %2").arg(have[i].name, have[i].declaredType) : S("(yok)");
            const QString b = i < source.size() ? S("%1 %2").arg(source[i].name, source[i].declaredType) : S("(yok)");
            if (a.compare(b, Qt::CaseInsensitive) != 0)
                throw ImportError(S("Projedeki ASK tablosunun alanları ASK.DB'dekilerle aynı değil (%1. alan: projede «%2», "
                                    "ASK.DB'de «%3»). Hiçbir kayıt eklenmedi.")
                                      .arg(i + 1)
                                      .arg(a, b));
        }
    }
    const QString list = names.join(S(", "));
    int rows = 0;
    ProgressScope scope(dm.progress(), S("ASK tablosu aktarılıyor"), 1);
    Attached src(db, staged.stagedPath);
    // Table creation and row copy run as one command. Since an existing ASK has the same column
    // names, the same list serves both INSERT and SELECT.
    commands::run(dm, S("ASKI OKU"), [&] {
        db.execute(S("CREATE TABLE IF NOT EXISTS main.%1 (%2)").arg(kAsk, decls.join(S(", "))));
        rows = db.execute(S("INSERT INTO main.%1 (%2) SELECT %2 FROM %3.%4 ORDER BY rowid").arg(kAsk, list, kSourceSchema, quoted(staged.table)));
    });
    scope.step();
    return rows;
}

int splitRegisterAreas(data::DataModule &dm)
{
    db::Db &db = dm.db();
    std::vector<std::pair<qint64, double>> pages;
    {
        // Only positive areas are selected, and all of them are read before any update so the
        // reading statement is finished first.
        auto rd = db.prepare(S("SELECT ID, YUZOLCUM FROM KUTUK_B WHERE YUZOLCUM > 0 ORDER BY ID"));
        while (rd.step())
            pages.emplace_back(rd.getInt(0), rd.getDouble(1));
    }
    ProgressScope scope(dm.progress(), S("Kütük alanları düzenleniyor"), int(pages.size()));
    commands::run(dm, S("ASKI OKU - AKTAR"), [&] {
        auto wr = db.prepare(S("UPDATE KUTUK_B SET Ha = ?1, m = ?2, dm = ?3 WHERE ID = ?4"));
        for (const auto &[id, area] : pages) {
            const data::AreaTexts t = data::areaTextsFromArea(area);
            wr.reset();
            wr.bind(1, t.ha).bind(2, t.m).bind(3, t.dm).bind(4, id);
            wr.exec();
            scope.step();
        }
    });
    // The count of pages read equals the rows updated, since every id comes from KUTUK_B itself.
    return int(pages.size());
}

#undef S

} // namespace az::imports
