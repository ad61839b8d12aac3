#include "merge/ProjectMerge.h"

#include "base/Clock.h"
#include "data/Project.h"
#include "db/Db.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <fcntl.h>
#include <unistd.h>

#include <optional>

namespace az::merge {

QString confirmationText(const QString &mergedName)
{
    return QStringLiteral("Seçtiğiniz birinci dosya üzerine ikinci dosya eklenecektir.Dosyaların bulundukları yerde "
                          "yedekleri oluşturulur.\nBirlestirilmiş dosya 1. dosyanın olduğu dizinde \"%1\" olarak "
                          "kaydedilir. Onaylıyor musunuz?")
        .arg(mergedName);
}

QString defaultOutput(const QString &firstProject)
{
    return QDir(QFileInfo(firstProject).absolutePath()).filePath(kMergedFileName);
}

namespace {

using db::Db;

const QString kSecond = QStringLiteral("ikinci");

// A refusal of the merge with its reason (shown after the mismatch message).
class MergeError : public std::runtime_error {
public:
    explicit MergeError(const QString &m) : std::runtime_error(m.toStdString()), message(m) {}
    QString message;
};

QString q(const QString &name) { return Db::quoteIdentifier(name); }
QString native(const QString &p) { return QDir::toNativeSeparators(p); }

// Passes questions and warnings on, keeps the success notes of the backups
// (the merge ends with one message of its own).
class BackupPrompter : public Prompter {
public:
    explicit BackupPrompter(Prompter &inner) : m_inner(inner) {}
    void info(const QString &) override {}
    void warn(const QString &text) override { m_inner.warn(text); }
    bool askYesNo(const QString &text) override { return m_inner.askYesNo(text); }

private:
    Prompter &m_inner;
};

// The tables that hang on a parcel by PARSEL_ID and are copied with it, with
// their columns that name a person or a share code. BINA (buildings) and
// KOMISYON_T (the commission text) hang on a parcel too and go with it.
struct ChildTable {
    const char *name;
    QStringList persons;   // columns holding a KISI_ID
    QStringList shares;    // columns holding a KOD_PAY.ID
};

const QList<ChildTable> &childTables()
{
    static const QList<ChildTable> tables = {
        {"PARSEL_TUTANAK", {}, {}},
        {"DAVA", {}, {}},
        {"EK_BELGELER", {}, {}},
        {"EMLAK_BEYANI", {QStringLiteral("KISI_ID")}, {}},
        {"HAKLAR", {}, {}},
        {"HIBE", {QStringLiteral("EDEN_KISI_ID"), QStringLiteral("ALAN_KISI_ID")}, {}},
        {"INTIKAL_ISTIRAK_BELGE", {}, {}},
        {"INTIKAL_MUSTEREK_BELGE", {}, {}},
        {"INTIKAL_TAKSIM_BELGE", {}, {}},
        {"ITIRAZ", {QStringLiteral("KISI_ID")}, {}},
        {"MALIK", {QStringLiteral("KISI_ID")}, {QStringLiteral("PAY"), QStringLiteral("VIST_PAY")}},
        {"OLU", {QStringLiteral("KISI_ID")}, {}},
        {"BELGESIZ", {QStringLiteral("KISI_ID")}, {QStringLiteral("PAY")}},
        {"REHINLER", {QStringLiteral("KISI_ID")}, {}},
        {"SATIS", {QStringLiteral("SATAN_KISI_ID"), QStringLiteral("ALAN_KISI_ID")}, {}},
        {"VERGILI", {QStringLiteral("KISI_ID")}, {}},
        {"TANIKLAR", {}, {}},
        {"TAPULU", {QStringLiteral("KISI_ID")}, {}},
        {"BINA", {}, {}},
        {"KOMISYON_T", {}, {}},
    };
    return tables;
}

// The merge on one connection: main is the merged file (a copy of the first
// project), "ikinci" the attached snapshot of the second.
class Merger {
public:
    Merger(Db &db, MergeResult &result) : m_db(db), m_result(result) {}

    // ---- helpers

    QString mapName(const QString &table) const { return QStringLiteral("map_") + table; }

    // The columns of a table in the merged project. A column the second
    // project has and the merged one lacks would lose its values: refused.
    QStringList columnsOf(const QString &table)
    {
        if (!m_db.hasTable(table, QStringLiteral("main")) || !m_db.hasTable(table, kSecond))
            throw MergeError(QStringLiteral("%1 tablosu projelerden birinde yok.").arg(table));
        QStringList mine;
        for (const db::ColumnInfo &c : m_db.columns(table, QStringLiteral("main")))
            mine << c.name;
        QStringList theirs;
        for (const db::ColumnInfo &c : m_db.columns(table, kSecond))
            theirs << c.name;
        for (const QString &c : theirs)
            if (!mine.contains(c, Qt::CaseInsensitive))
                throw MergeError(QStringLiteral("İkinci projenin %1 tablosundaki %2 alanı birinci projede yok.")
                                     .arg(table, c));
        QStringList common;
        for (const QString &c : mine)
            if (theirs.contains(c, Qt::CaseInsensitive))
                common << c;
        return common;
    }

    // A TEMP mapping table: OLD_ID (the row's number in the second project),
    // NEW_ID (its number in the merged one), ADDED (1: the row is copied).
    void createMap(const QString &table)
    {
        m_db.execute(QStringLiteral("CREATE TEMP TABLE %1 (OLD_ID INTEGER PRIMARY KEY, NEW_ID INTEGER, "
                                    "ADDED INTEGER NOT NULL DEFAULT 0, K TEXT)")
                         .arg(q(mapName(table))));
    }

    // The first free number of a table's auto-number in the merged project:
    // above every row and above every number it ever handed out.
    qint64 nextNumber(const QString &table, const QString &idColumn)
    {
        const qint64 maxId =
            m_db.scalar(QStringLiteral("SELECT COALESCE(MAX(%1), 0) FROM main.%2").arg(q(idColumn), q(table))).toLongLong();
        qint64 seq = 0;
        if (m_db.hasTable(QStringLiteral("sqlite_sequence"), QStringLiteral("main")))
            seq = m_db.scalar(QStringLiteral("SELECT COALESCE(MAX(seq), 0) FROM main.sqlite_sequence WHERE name = ?1"),
                              {table})
                      .toLongLong();
        return std::max(maxId, seq) + 1;
    }

    // Gives every mapped row still without a number a fresh one, in the order
    // of the old numbers; rows of one key K share one number (and the first of
    // them is the row copied). Returns the rows to copy.
    int numberNewRows(const QString &table, const QString &idColumn, bool byKey)
    {
        const QString map = q(mapName(table));
        const qint64 base = nextNumber(table, idColumn);
        m_db.execute(QStringLiteral("DROP TABLE IF EXISTS temp.yeni_numara"));
        m_db.execute(QStringLiteral("CREATE TEMP TABLE yeni_numara (G TEXT PRIMARY KEY, FIRST_OLD INTEGER, NEW_ID INTEGER)"));
        m_db.execute(QStringLiteral("CREATE INDEX temp.yeni_numara_first ON yeni_numara (FIRST_OLD)"));
        const QString group = byKey ? QStringLiteral("K") : QStringLiteral("CAST(OLD_ID AS TEXT)");
        m_db.execute(QStringLiteral("INSERT INTO temp.yeni_numara (G, FIRST_OLD, NEW_ID) "
                                    "SELECT %1, MIN(OLD_ID), ?1 - 1 + ROW_NUMBER() OVER (ORDER BY MIN(OLD_ID)) "
                                    "FROM temp.%2 WHERE NEW_ID IS NULL GROUP BY %1")
                         .arg(group, map),
                     {base});
        m_db.execute(QStringLiteral("UPDATE temp.%1 SET ADDED = CASE WHEN EXISTS (SELECT 1 FROM temp.yeni_numara y "
                                    "WHERE y.FIRST_OLD = %1.OLD_ID) THEN 1 ELSE 0 END, "
                                    "NEW_ID = (SELECT y.NEW_ID FROM temp.yeni_numara y WHERE y.G = %2) "
                                    "WHERE NEW_ID IS NULL")
                         .arg(map, byKey ? QStringLiteral("%1.K").arg(map) : QStringLiteral("CAST(%1.OLD_ID AS TEXT)").arg(map)));
        return m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM temp.%1 WHERE ADDED = 1").arg(map)).toInt();
    }

    // Maps every row of a table of the second project (that passes where) to
    // a new number of its own.
    int mapAllRows(const QString &table, const QString &idColumn, const QString &where = QStringLiteral("1 = 1"))
    {
        createMap(table);
        m_db.execute(QStringLiteral("INSERT INTO temp.%1 (OLD_ID) SELECT s.%2 FROM %3.%4 s WHERE %5")
                         .arg(q(mapName(table)), q(idColumn), kSecond, q(table), where));
        return numberNewRows(table, idColumn, false);
    }

    // Copies rows of the second project's table into the merged one by column
    // name. idColumn (with its map) gives the row's new number and selects the
    // rows marked ADDED; mapped columns take the new number of what they name
    // (a number with no mapping becomes empty rather than naming a wrong row);
    // fixed columns take an SQL expression. Rows go in their old order.
    int copyRows(const QString &table, const QString &idColumn, const QHash<QString, QString> &mapped,
                 const QHash<QString, QString> &fixed = {}, const QString &where = QStringLiteral("1 = 1"))
    {
        const QStringList columns = columnsOf(table);
        QStringList names, values;
        for (const QString &c : columns) {
            names << q(c);
            if (!idColumn.isEmpty() && c.compare(idColumn, Qt::CaseInsensitive) == 0)
                values << QStringLiteral("r.NEW_ID");
            else if (fixed.contains(c.toUpper()))
                values << fixed.value(c.toUpper());
            else if (mapped.contains(c.toUpper()))
                values << QStringLiteral("(SELECT m.NEW_ID FROM temp.%1 m WHERE m.OLD_ID = s.%2)")
                              .arg(q(mapName(mapped.value(c.toUpper()))), q(c));
            else
                values << QStringLiteral("s.") + q(c);
        }
        const QString join = idColumn.isEmpty()
                                 ? QString()
                                 : QStringLiteral(" INNER JOIN temp.%1 r ON r.OLD_ID = s.%2 AND r.ADDED = 1")
                                       .arg(q(mapName(table)), q(idColumn));
        const QString order = idColumn.isEmpty() ? QStringLiteral("s.rowid") : QStringLiteral("s.") + q(idColumn);
        const int n = m_db.execute(QStringLiteral("INSERT INTO main.%1 (%2) SELECT %3 FROM %4.%1 s%5 WHERE %6 ORDER BY %7")
                                       .arg(q(table), names.join(QStringLiteral(", ")), values.join(QStringLiteral(", ")),
                                            kSecond, join, where, order));
        m_result.rowsAdded[table] += n;
        return n;
    }

    // ---- steps

    // Persons. A person of the second project is the person of the first
    // whose names, father's name and birth date are the same text (Turkish
    // case-insensitive; an empty value equals a missing one) and, when the
    // first project's person has an identity number, whose identity number is
    // the same too. Among several such persons one with an identity number
    // comes first, then the lowest number. Every other person is added.
    void persons()
    {
        const QString key = QStringLiteral("SELECT KISI_ID, TRIM(COALESCE(CAST(TC_KIMLIK_NO AS TEXT), '')) AS TC, "
                                           "tr_upper(COALESCE(AD, '')) AS AD, tr_upper(COALESCE(SOYAD, '')) AS SOYAD, "
                                           "tr_upper(COALESCE(BABAAD, '')) AS BABAAD, "
                                           "tr_upper(COALESCE(CAST(DOGUM_TRH AS TEXT), '')) AS DOGUM FROM %1.KISI");
        m_db.execute(QStringLiteral("CREATE TEMP TABLE kisi_bir AS ") + key.arg(QStringLiteral("main")));
        m_db.execute(QStringLiteral("CREATE INDEX temp.kisi_bir_ad ON kisi_bir (AD, SOYAD, BABAAD, DOGUM)"));
        m_db.execute(QStringLiteral("CREATE TEMP TABLE kisi_iki AS ") + key.arg(kSecond));
        createMap(QStringLiteral("KISI"));
        m_db.execute(QStringLiteral(
            "INSERT INTO temp.map_KISI (OLD_ID, NEW_ID) SELECT s.KISI_ID, "
            "(SELECT f.KISI_ID FROM temp.kisi_bir f WHERE f.AD = s.AD AND f.SOYAD = s.SOYAD AND f.BABAAD = s.BABAAD "
            "AND f.DOGUM = s.DOGUM AND (f.TC = '' OR f.TC = s.TC) "
            "ORDER BY CASE WHEN f.TC = '' THEN 1 ELSE 0 END, f.KISI_ID LIMIT 1) FROM temp.kisi_iki s"));
        m_result.personsMatched =
            m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM temp.map_KISI WHERE NEW_ID IS NOT NULL")).toInt();
        numberNewRows(QStringLiteral("KISI"), QStringLiteral("KISI_ID"), false);
        m_result.personsAdded = copyRows(QStringLiteral("KISI"), QStringLiteral("KISI_ID"), {});
    }

    // The lists of experts, headmen and technicians: the second project's
    // persons not listed yet are added (once each).
    void personLists()
    {
        for (const QString &t : {QStringLiteral("BILIRKISI"), QStringLiteral("MUHTAR"), QStringLiteral("KAD_TEK")}) {
            columnsOf(t);
            const int n = m_db.execute(
                QStringLiteral("INSERT INTO main.%1 (KISI_ID) SELECT DISTINCT m.NEW_ID FROM %2.%1 s "
                               "INNER JOIN temp.map_KISI m ON m.OLD_ID = s.KISI_ID "
                               "WHERE NOT EXISTS (SELECT 1 FROM main.%1 f WHERE f.KISI_ID = m.NEW_ID) ORDER BY m.NEW_ID")
                    .arg(q(t), kSecond));
            m_result.rowsAdded[t] += n;
        }
    }

    // A code table keyed by its name ADI: a name the merged project has keeps
    // its code (Turkish case-insensitive); a new name is added once.
    void namedCodes(const QString &table, const QHash<QString, QString> &fixed = {})
    {
        const QString map = q(mapName(table));
        columnsOf(table);
        m_db.execute(QStringLiteral("CREATE TEMP TABLE ad_bir AS SELECT ID, tr_upper(COALESCE(ADI, '')) AS K FROM main.%1")
                         .arg(q(table)));
        m_db.execute(QStringLiteral("CREATE INDEX temp.ad_bir_k ON ad_bir (K, ID)"));
        createMap(table);
        m_db.execute(QStringLiteral("INSERT INTO temp.%1 (OLD_ID, K) SELECT s.ID, tr_upper(COALESCE(s.ADI, '')) FROM %2.%3 s")
                         .arg(map, kSecond, q(table)));
        m_db.execute(QStringLiteral("UPDATE temp.%1 SET NEW_ID = (SELECT MIN(f.ID) FROM temp.ad_bir f WHERE f.K = %1.K)")
                         .arg(map));
        m_db.execute(QStringLiteral("DROP TABLE temp.ad_bir"));
        numberNewRows(table, QStringLiteral("ID"), true);
        m_result.codesAdded[table] = copyRows(table, QStringLiteral("ID"), {}, fixed);
    }

    // Code tables without numbers of their own: a value the merged table
    // lacks is added.
    void valueCodes()
    {
        columnsOf(QStringLiteral("KOD_BIRIMDEGER"));
        m_result.codesAdded[QStringLiteral("KOD_BIRIMDEGER")] = m_db.execute(QStringLiteral(
            "INSERT INTO main.KOD_BIRIMDEGER (BIRIM_DEGER) SELECT s.BIRIM_DEGER FROM ikinci.KOD_BIRIMDEGER s "
            "WHERE s.BIRIM_DEGER IS NOT NULL AND NOT EXISTS (SELECT 1 FROM main.KOD_BIRIMDEGER f "
            "WHERE f.BIRIM_DEGER = s.BIRIM_DEGER) GROUP BY s.BIRIM_DEGER ORDER BY MIN(s.KOD)"));
        columnsOf(QStringLiteral("KOD_BELGE"));
        m_db.execute(QStringLiteral("CREATE TEMP TABLE belge_bir AS SELECT DISTINCT tr_upper(ADI) AS K FROM main.KOD_BELGE "
                                    "WHERE ADI IS NOT NULL"));
        m_result.codesAdded[QStringLiteral("KOD_BELGE")] = m_db.execute(QStringLiteral(
            "INSERT INTO main.KOD_BELGE (ADI) SELECT MIN(s.ADI) FROM ikinci.KOD_BELGE s WHERE s.ADI IS NOT NULL "
            "AND NOT EXISTS (SELECT 1 FROM temp.belge_bir f WHERE f.K = tr_upper(s.ADI)) "
            "GROUP BY tr_upper(s.ADI) ORDER BY MIN(s.rowid)"));
    }

    // Every parcel of the second project is appended, whether or not the
    // merged project has one with the same block and parcel number.
    void parcels()
    {
        mapAllRows(QStringLiteral("PARSEL"), QStringLiteral("ID"));
        const QString kisi = QStringLiteral("KISI");
        copyRows(QStringLiteral("PARSEL"), QStringLiteral("ID"),
                 {{QStringLiteral("NITELIK"), QStringLiteral("KOD_NITELIK")},
                  {QStringLiteral("SOKAK_MEVKI"), QStringLiteral("SOKAK_MEVKI")},
                  {QStringLiteral("KAD_TEK1"), kisi},
                  {QStringLiteral("KAD_TEK2"), kisi},
                  {QStringLiteral("MUHTAR"), kisi},
                  {QStringLiteral("BKISI1"), kisi},
                  {QStringLiteral("BKISI2"), kisi},
                  {QStringLiteral("BKISI3"), kisi}});
    }

    // The rows that hang on the parcels, each pointing at its parcel's new
    // number, its persons and share codes renumbered.
    void parcelChildren(Progress &progress)
    {
        for (const ChildTable &c : childTables()) {
            const QString t = QString::fromLatin1(c.name);
            if (!m_db.hasTable(t, kSecond))
                continue;  // an older second project without the table has nothing to add
            QHash<QString, QString> mapped{{QStringLiteral("PARSEL_ID"), QStringLiteral("PARSEL")}};
            for (const QString &p : c.persons)
                mapped.insert(p, QStringLiteral("KISI"));
            for (const QString &s : c.shares)
                mapped.insert(s, QStringLiteral("KOD_PAY"));
            const bool hasId = m_db.hasColumn(t, QStringLiteral("ID"), kSecond);
            if (hasId)
                mapAllRows(t, QStringLiteral("ID"));
            copyRows(t, hasId ? QStringLiteral("ID") : QString(), mapped);
            progress.step();
        }
    }

    // Heirs: each heir points at the new row of its deceased (OLU), its
    // person and kinship renumbered.
    void heirs()
    {
        mapAllRows(QStringLiteral("MIRASCILAR"), QStringLiteral("ID"));
        copyRows(QStringLiteral("MIRASCILAR"), QStringLiteral("ID"),
                 {{QStringLiteral("MURIS_ID"), QStringLiteral("OLU")},
                  {QStringLiteral("KISI_ID"), QStringLiteral("KISI")},
                  {QStringLiteral("YAKINLIK"), QStringLiteral("KOD_YAKINLIK")}});
    }

    // Title deed records. A record of the second project is the one the merged
    // project has when sequence, volume, page and share are the same (one
    // record compared with one record; empty equals missing): it is not copied
    // again, is marked applied when the second project had applied it, and
    // receives the rights and mortgages of the second project that it lacks.
    // Every other record is appended with all its rights and mortgages.
    void deeds()
    {
        const QString t = QStringLiteral("TAPU_GELEN");
        columnsOf(t);
        const QString key = QStringLiteral("SELECT ID, COALESCE(CAST(SIRA AS TEXT), '') AS SIRA, "
                                           "COALESCE(CAST(ZABIT_CILT AS TEXT), '') AS CILT, "
                                           "COALESCE(CAST(ZABIT_SAHIFE AS TEXT), '') AS SAHIFE, "
                                           "COALESCE(CAST(HISSE AS TEXT), '') AS HISSE FROM %1.TAPU_GELEN");
        m_db.execute(QStringLiteral("CREATE TEMP TABLE tapu_bir AS ") + key.arg(QStringLiteral("main")));
        m_db.execute(QStringLiteral("CREATE INDEX temp.tapu_bir_k ON tapu_bir (SIRA, CILT, SAHIFE, HISSE, ID)"));
        m_db.execute(QStringLiteral("CREATE TEMP TABLE tapu_iki AS ") + key.arg(kSecond));
        createMap(t);
        m_db.execute(QStringLiteral(
            "INSERT INTO temp.map_TAPU_GELEN (OLD_ID, NEW_ID) SELECT s.ID, (SELECT MIN(f.ID) FROM temp.tapu_bir f "
            "WHERE f.SIRA = s.SIRA AND f.CILT = s.CILT AND f.SAHIFE = s.SAHIFE AND f.HISSE = s.HISSE) FROM temp.tapu_iki s"));
        m_result.deedsSkipped =
            m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM temp.map_TAPU_GELEN WHERE NEW_ID IS NOT NULL")).toInt();
        m_db.execute(QStringLiteral(
            "UPDATE main.TAPU_GELEN SET UYGULANDI = 1 WHERE COALESCE(UYGULANDI, 0) = 0 AND EXISTS "
            "(SELECT 1 FROM temp.map_TAPU_GELEN m INNER JOIN ikinci.TAPU_GELEN s ON s.ID = m.OLD_ID "
            "WHERE m.NEW_ID = TAPU_GELEN.ID AND COALESCE(s.UYGULANDI, 0) <> 0)"));
        numberNewRows(t, QStringLiteral("ID"), false);
        copyRows(t, QStringLiteral("ID"), {{QStringLiteral("KISI_ID"), QStringLiteral("KISI")}});

        // A right or mortgage of a record the merged project already had is
        // added unless that record holds the same one.
        const auto same = [](const QStringList &cols) {
            QStringList out;
            for (const QString &c : cols)
                out << QStringLiteral("COALESCE(CAST(f.%1 AS TEXT), '') = COALESCE(CAST(s.%1 AS TEXT), '')").arg(q(c));
            return out.join(QStringLiteral(" AND "));
        };
        const auto notPresent = [&](const QString &table, const QString &sameCols) {
            return QStringLiteral("NOT EXISTS (SELECT 1 FROM temp.map_TAPU_GELEN d INNER JOIN main.%1 f ON f.TAPU_ID = d.NEW_ID "
                                  "WHERE d.OLD_ID = s.TAPU_ID AND d.ADDED = 0 AND %2)")
                .arg(q(table), sameCols);
        };
        const QString rights = notPresent(QStringLiteral("TAPU_HAKLAR"),
                                          same({QStringLiteral("SERH"), QStringLiteral("HAKLAR"), QStringLiteral("BEYANLAR")}));
        mapAllRows(QStringLiteral("TAPU_HAKLAR"), QStringLiteral("ID"), rights);
        copyRows(QStringLiteral("TAPU_HAKLAR"), QStringLiteral("ID"), {{QStringLiteral("TAPU_ID"), t}});

        const QString mortgages = notPresent(
            QStringLiteral("TAPU_REHINLER"),
            same({QStringLiteral("HARF"), QStringLiteral("REHIN_MAH"), QStringLiteral("BORC"), QStringLiteral("FAIZ"),
                  QStringLiteral("DERECE"), QStringLiteral("MUDDET"), QStringLiteral("KAYIT_TRH"),
                  QStringLiteral("KAYIT_NO"), QStringLiteral("DUSUNCELER")})
                + QStringLiteral(" AND COALESCE(f.KISI_ID, -1) = COALESCE((SELECT k.NEW_ID FROM temp.map_KISI k "
                                 "WHERE k.OLD_ID = s.KISI_ID), -1)"));
        mapAllRows(QStringLiteral("TAPU_REHINLER"), QStringLiteral("ID"), mortgages);
        copyRows(QStringLiteral("TAPU_REHINLER"), QStringLiteral("ID"),
                 {{QStringLiteral("TAPU_ID"), t}, {QStringLiteral("KISI_ID"), QStringLiteral("KISI")}});
    }

private:
    Db &m_db;
    MergeResult &m_result;
};

// Removes the temporary merged file on every exit path unless it reached its place.
struct ScratchFile {
    QString path;
    ~ScratchFile()
    {
        if (!path.isEmpty())
            project::removeDatabaseFile(path);
    }
};

int parcelCount(Db &db)
{
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM PARSEL")).toInt();
}

void syncFile(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw project::ProjectError(QStringLiteral("%1 dosyası yazılamadı.").arg(native(path)));
    const int rc = ::fsync(fd);
    ::close(fd);
    if (rc != 0)
        throw project::ProjectError(QStringLiteral("%1 dosyası diske yazılamadı.").arg(native(path)));
}

} // namespace

MergeResult mergeProjects(const QString &first, const QString &second, Prompter &prompter, Progress &progress,
                          const MergeOptions &options)
{
    MergeResult result;
    const auto fail = [&](const QString &reason) {
        result.status = MergeResult::Status::Failed;
        result.message = reason.isEmpty() ? kMsgMismatch : kMsgMismatch + QLatin1Char('\n') + reason;
        prompter.warn(result.message);
        return result;
    };
    const QString output = QFileInfo(options.output.isEmpty() ? defaultOutput(first) : options.output).absoluteFilePath();

    if (first.trimmed().isEmpty() || second.trimmed().isEmpty())
        return fail(QStringLiteral("Birleştirilecek iki proje dosyasını da seçin."));
    for (const QString &p : {first, second})
        if (!QFileInfo(p).isFile())
            return fail(QStringLiteral("Proje dosyası bulunamadı: %1").arg(native(p)));
    const QString firstPath = QFileInfo(first).canonicalFilePath();
    const QString secondPath = QFileInfo(second).canonicalFilePath();
    if (firstPath == secondPath)
        return fail(QStringLiteral("Birinci ve ikinci proje aynı dosya."));
    const QString outputReal = QFileInfo(output).exists() ? QFileInfo(output).canonicalFilePath() : output;
    if (outputReal == firstPath || outputReal == secondPath)
        return fail(QStringLiteral("Birleştirilmiş proje, birleştirilen projelerden birinin üzerine yazılamaz."));

    // 1. The question (after the checks that need no answer): "No" touches nothing.
    if (!prompter.askYesNo(confirmationText(QFileInfo(output).fileName()))) {
        result.status = MergeResult::Status::Cancelled;
        result.message = kMsgCancelled;
        prompter.info(kMsgCancelled);
        return result;
    }

    try {
        ProgressScope scope(progress, QStringLiteral("Projeler birleştiriliyor..."), 12 + int(childTables().size()));
        QTemporaryDir work;
        if (!work.isValid())
            throw project::ProjectError(QStringLiteral("Geçici klasör oluşturulamadı."));

        // A legacy .mdb project is converted into a temporary project first;
        // the .mdb itself is only read.
        const auto projectFile = [&](const QString &path, const QString &name) {
            if (QFileInfo(path).suffix().compare(QLatin1String("mdb"), Qt::CaseInsensitive) != 0)
                return path;
            const QString target = work.filePath(name);
            project::convertLegacyProject(path, target, prompter, NullProgress::instance());
            return target;
        };
        const QString firstFile = projectFile(firstPath, QStringLiteral("birinci.tkdb"));
        const QString secondFile = projectFile(secondPath, QStringLiteral("ikinci.tkdb"));
        scope.step();

        Db one(firstFile, Db::Mode::ReadOnly);
        Db two(secondFile, Db::Mode::ReadOnly);
        project::verifyProjectFile(one);
        project::verifyProjectFile(two);

        // 2. The minimum.
        if (parcelCount(one) < kMinParcels || parcelCount(two) < kMinParcels) {
            result.status = MergeResult::Status::TooFewParcels;
            result.message = kMsgTooFew;
            prompter.warn(kMsgTooFew);
            return result;
        }
        if (QFileInfo::exists(output)
            && !prompter.askYesNo(QStringLiteral("%1 dosyası zaten var. Üzerine yazılsın mı?").arg(native(output)))) {
            result.status = MergeResult::Status::Cancelled;
            result.message = kMsgCancelled;
            prompter.info(kMsgCancelled);
            return result;
        }

        // 3. Backups of both projects, then the merged file as a copy of the
        // first and a snapshot of the second to read from.
        if (options.backups) {
            BackupPrompter quiet(prompter);
            const QDate day = options.backupDay.isValid() ? options.backupDay : clock::today();
            const QString root = options.backupRoot.isEmpty() ? project::backupRoot() : options.backupRoot;
            // Backups are kept by file name: two teams' files often share one,
            // so then the second's goes into a folder of its own.
            const bool sameName = QFileInfo(firstPath).fileName() == QFileInfo(secondPath).fileName();
            for (Db *d : {&two, &one}) {
                const QString r = d == &two && sameName ? QDir(root).filePath(QStringLiteral("Ikinci")) : root;
                const project::BackupOutcome b = project::backupProject(*d, quiet, day, r);
                if (b.status == project::BackupOutcome::Status::Failed)
                    return fail(b.message);
                if (b.status == project::BackupOutcome::Status::Done)
                    result.backups << b.file;
            }
        }
        scope.step();
        ScratchFile merged{project::scratchFileBeside(output)};
        project::copyDatabase(one, merged.path);
        const QString snapshot = work.filePath(QStringLiteral("ikinci-kopya.tkdb"));
        project::copyDatabase(two, snapshot);
        one.close();
        two.close();
        scope.step();

        {
            Db db(merged.path, Db::Mode::ReadWrite);
            // The file is ours alone until it is moved into place, and any
            // failure throws it away: no sync per step; one fsync at the end.
            db.execute(QStringLiteral("PRAGMA synchronous = OFF"));
            db.execute(QStringLiteral("PRAGMA journal_mode = MEMORY"));
            db.execute(QStringLiteral("PRAGMA temp_store = FILE"));
            db.attach(snapshot, kSecond);
            Merger m(db, result);
            {
                db::Transaction t(db);
                m.persons();
                scope.step();
                prompter.info(kMsgPersonsOk);
                m.personLists();
                m.namedCodes(QStringLiteral("KOD_NITELIK"));
                m.namedCodes(QStringLiteral("SOKAK_MEVKI"),
                             {{QStringLiteral("MAH_KOY_ID"),
                               QStringLiteral("(SELECT COALESCE(MIN(y.ID), 1) FROM main.YERLESIM y)")}});
                m.namedCodes(QStringLiteral("KOD_PAY"));
                m.valueCodes();
                m.namedCodes(QStringLiteral("KOD_YAKINLIK"));
                scope.step();
                m.parcels();
                scope.step();
                m.parcelChildren(progress);
                m.heirs();
                scope.step();
                m.deeds();
                scope.step();
                t.commit();
            }
            db.detach(kSecond);
            const QStringList findings = db.quickCheck(3);
            if (!findings.isEmpty())
                throw MergeError(findings.join(QLatin1Char('\n')));
        }
        syncFile(merged.path);
        project::moveFileOver(merged.path, output);
        merged.path.clear();
        scope.step();
    } catch (const MergeError &e) {
        return fail(e.message);
    } catch (const project::ProjectError &e) {
        return fail(e.message());
    } catch (const data::ProjectOpenError &e) {
        return fail(e.message());
    } catch (const db::DbError &e) {
        return fail(e.message());
    } catch (const std::exception &e) {
        return fail(QString::fromLocal8Bit(e.what()));
    }
    result.status = MergeResult::Status::Done;
    result.output = output;
    result.message = kMsgDone;
    prompter.info(kMsgDone);
    return result;
}

} // namespace az::merge
