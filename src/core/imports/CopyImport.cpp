// A register copy: a database whose Kutuk_Buyuk, Malik, Haklar and Rehinler
// tables have the project's register layout. Pages are copied column by
// column in the source's row order with new running numbers and a volume
// separator wherever the volume changes; owner lines, rights and mortgages
// keep their own numbers. The area texts are then put in the register's form.
#include "imports/Readers.h"

#include "base/Progress.h"
#include "db/Db.h"
#include "register/RegisterPages.h"

namespace az::imports {

namespace {

#define S QStringLiteral

// The page columns in the order both tables hold them.
const QStringList kPageColumns = {S("ID"), S("PARSEL_ID"), S("CILT"), S("SAYFA"), S("ADA"), S("PARSEL"), S("PAFTA"),
                                  S("YUZOLCUM"), S("Ha"), S("m"), S("dm"), S("MEVKII"), S("NITELIK"), S("NEVI"),
                                  S("M_SAYFA"), S("MABAAT"), S("K_PARSEL_ID"), S("KOY"), S("MAH"), S("EDN_TRH"),
                                  S("KISI_ID"), S("EDINIM"), S("SOKAK")};
const QStringList kOwnerColumns = {S("ID"), S("KUTUK_ID"), S("AD"), S("SOYAD"), S("BABAAD"), S("YAKINLIK"), S("PAY"),
                                   S("MALIK"), S("EDN_TRH"), S("NUF_KAY_YER"), S("DOGUM_TRH"), S("UYRUK"), S("CINSIYET"),
                                   S("HANEKUTUK"), S("KISI_ID")};
const QStringList kRightColumns = {S("ID"), S("PARSEL_ID"), S("SERH"), S("HAKLAR"), S("BEYANLAR"), S("H_HARF"), S("H_TRH"), S("H_YVM")};
const QStringList kMortgageColumns = {S("ID"), S("PARSEL_ID"), S("HARF"), S("REHIN_MAH"), S("KISI_ID"), S("BORC"), S("FAIZ"),
                                      S("DERECE"), S("MUDDET"), S("KAYIT_TRH"), S("KAYIT_NO"), S("DUSUNCELER")};

void importCopy(db::Db &db, ImportSummary &sum, Progress &progress)
{
    const QList<db::ColumnInfo> cols = db.columns(S("Kutuk_Buyuk"), kSourceSchema);
    const int n = int(std::min<qsizetype>(cols.size(), kPageColumns.size()));
    QStringList select;
    for (int i = 1; i < n; ++i)
        select << S("k.%1").arg(db::Db::quoteIdentifier(cols[i].name));
    const QString target = QStringList(kPageColumns.mid(1, n - 1)).join(S(", "));

    const qint64 rows = db.scalar(S("SELECT COUNT(*) FROM src.Kutuk_Buyuk")).toLongLong();
    ProgressScope scope(progress, S("BÜYÜK TAPU SAYFALARI DÜZENLENİYOR"), int(rows));
    auto read = db.prepare(S("SELECT k.rowid, %1 FROM src.Kutuk_Buyuk k ORDER BY k.rowid").arg(db::Db::quoteIdentifier(cols[2].name)));
    auto insert = db.prepare(S("INSERT INTO KUTUK_B (ID, %1) SELECT ?1, %2 FROM src.Kutuk_Buyuk k WHERE k.rowid = ?2")
                                 .arg(target, select.join(S(", "))));
    qint64 id = 1;
    bool first = true;
    QVariant volume;
    while (read.step()) {
        const QVariant cilt = read.value(1);
        if (!first && cilt.toString() != volume.toString()) {
            db.execute(S("INSERT INTO KUTUK_B (ID, PARSEL_ID) VALUES (?, ?)"), {id++, kutuk::kVolumeSeparator});
            ++sum.separators;
        }
        first = false;
        volume = cilt;
        insert.reset();
        insert.bind(1, id++).bind(2, read.getInt(0));
        insert.exec();
        ++sum.pages;
        scope.step();
    }

    auto copy = [&](const QString &to, const QString &from, const QStringList &columns) {
        const QString list = columns.join(S(", "));
        return db.execute(S("INSERT INTO %1 (%2) SELECT %2 FROM src.%3 ORDER BY rowid").arg(to, list, from));
    };
    sum.rights = copy(S("KUTUK_HAKLAR"), S("Haklar"), kRightColumns);
    sum.mortgages = copy(S("KUTUK_REHINLER"), S("Rehinler"), kMortgageColumns);
    sum.owners = copy(S("MALIK_B"), S("Malik"), kOwnerColumns);
    kutuk::linkPages(db, kutuk::PageTable::Large);

    // Area texts: "--" for no hectares, "-H-" framed, square metres to four
    // digits and decimetres to two. Texts already in this form stay as they are.
    db.execute(S("UPDATE KUTUK_B SET "
                 "Ha = CASE WHEN TRIM(COALESCE(Ha, '')) = '0' THEN '--' "
                 "          WHEN TRIM(COALESCE(Ha, '')) NOT IN ('', '-', '--') AND ADA IS NOT NULL "
                 "               AND NOT (TRIM(Ha) LIKE '-%' AND TRIM(Ha) LIKE '%-') THEN '-' || TRIM(Ha) || '-' "
                 "          ELSE Ha END, "
                 "m = CASE WHEN CAST(TRIM(m) AS INTEGER) < 1000 THEN substr('0000' || CAST(TRIM(m) AS INTEGER), -4) ELSE m END, "
                 "dm = CASE WHEN CAST(TRIM(COALESCE(dm, '')) AS INTEGER) < 10 "
                 "          THEN substr('00' || CAST(TRIM(COALESCE(dm, '')) AS INTEGER), -2) ELSE dm END "
                 "WHERE COALESCE(m, '') <> ''"));
    sum.messages << S("Ha Düzenlendi!!!") << S("Aktarım Tamamlandı");
}

} // namespace

Reader copyReader()
{
    Reader r;
    r.title = S("Ormesan Verisini Oku");
    r.kindName = S("kütük kopyası");
    r.sourceExtension = S("mdb");
    r.needs = {{S("Kutuk_Buyuk"), {S("ID"), S("PARSEL_ID"), S("CILT")}},
               {S("Malik"), kOwnerColumns},
               {S("Haklar"), kRightColumns},
               {S("Rehinler"), kMortgageColumns}};
    r.prepare = [](db::Db &, const ImportRequest &) {};
    r.import = [](db::Db &db, const ImportRequest &, ImportSummary &sum, Progress &progress) { importCopy(db, sum, progress); };
    return r;
}

#undef S

} // namespace az::imports
