#include "bulk/BulkEdits.h"

#include "base/Format.h"
#include "base/Progress.h"
#include "base/Prompter.h"
#include "commands/Command.h"
#include "data/DataModule.h"
#include "data/RecordSet.h"
#include "db/Changeset.h"

namespace az::bulk {

namespace {

QString S(const char *s) { return QString::fromUtf8(s); }

// The typed block numbers as integers; a text that is not a whole number is
// refused before anything is written.
QList<qint64> blockNumbers(const QStringList &blocks)
{
    QList<qint64> out;
    for (const QString &b : blocks) {
        bool ok = false;
        const qint64 n = b.trimmed().toLongLong(&ok);
        if (!ok)
            throw data::RecordError(S("'%1' geçerli bir ada numarası değil!!!").arg(b));
        out << n;
    }
    return out;
}

} // namespace

QStringList blockList(data::DataModule &dm)
{
    QStringList out;
    db::Statement st = dm.db().prepare(S("SELECT ADA FROM PARSEL WHERE ADA IS NOT NULL GROUP BY ADA ORDER BY ADA"));
    while (st.step())
        out << st.value(0).toString();
    return out;
}

QString kindLocalityQuestion()
{
    return S("Seçilen Adalarda Nitelik/Mevkii Bilgileri Değiştirilecek. Onaylıyor musunuz!!!");
}

int setKindLocality(data::DataModule &dm, const QStringList &blocks, std::optional<qint64> kind,
                    std::optional<qint64> locality)
{
    Prompter &p = dm.prompter();
    if (blocks.isEmpty()) {
        p.warn(S("Lütfen işlem yapılacak adaları işaretleyiniz!!!"));
        return -1;
    }
    if (!kind && !locality) {
        p.warn(S("Lütfen Nitelik ve/veya Mevkii seçiniz!!!"));
        return -1;
    }
    const QList<qint64> numbers = blockNumbers(blocks);
    if (!p.askYesNo(kindLocalityQuestion())) {
        p.info(S("İşlem İptal Edildi.!!!"));
        return -1;
    }
    QString set;
    QStringList columns;
    if (kind)
        columns << S("NITELIK");
    if (locality)
        columns << S("SOKAK_MEVKI");
    if (kind && locality)
        set = S("NITELIK = ?1, SOKAK_MEVKI = ?2");
    else if (kind)
        set = S("NITELIK = ?1");
    else
        set = S("SOKAK_MEVKI = ?2");
    int changed = 0;
    commands::run(dm, S("Toplu Mevkii / Nitelik Girişi"), [&] {
        auto st = db::RecordedStatement::update(dm.db(), S("PARSEL"), columns,
                                                S("UPDATE PARSEL SET %1 WHERE ADA = ?3").arg(set), S("ADA = ?3"));
        if (kind)
            st.bind(1, *kind);
        if (locality)
            st.bind(2, *locality);
        ProgressScope progress(dm.progress(), S("Nitelik/Mevkii yazılıyor..."), int(numbers.size()));
        for (qint64 b : numbers) {
            progress.step();
            changed += st.bind(3, b).exec();
        }
    });
    p.info(S("Güncelleme İşlemi Tamamladı."));
    return changed;
}

QString declarationQuestion(const QString &kindName, const QString &maxArea, const QString &text)
{
    return S("Niteliği :") + kindName + S(" olan ve Yüzölçümü ") + maxArea + S(" den küçük olan parsellere") +
           QLatin1Char('\n') + text + S(" Beyanı Eklenecek. Onaylıyor musunuz?");
}

QString declarationDone(const QString &kindName, const QString &maxArea, const QString &text)
{
    return S("Niteliği :") + kindName + S(" olan ve Yüzölçümü ") + maxArea + S(" den küçük olan parsellere") +
           QLatin1Char('\n') + text + S(" Beyanı Eklendi.");
}

int addDeclaration(data::DataModule &dm, qint64 kind, const QString &maxArea, const QString &text)
{
    Prompter &p = dm.prompter();
    const std::optional<double> limit = fmt::parseNumber(maxArea.trimmed());
    if (!limit) {
        p.warn(S("\"%1\" geçerli bir alan değil. Maksimum Parsel Alanı sayı olmalıdır!!!").arg(maxArea));
        return -1;
    }
    if (text.trimmed().isEmpty()) {
        p.warn(S("Eklenecek beyan metnini yazınız!!!"));
        return -1;
    }
    // HAKLAR.BEYANLAR is VARCHAR(250): a longer text would not fit the column.
    if (text.size() > 250) {
        p.warn(S("Beyan metni en çok 250 karakter olabilir (yazılan: %1 karakter)!!!").arg(text.size()));
        return -1;
    }
    db::Db &db = dm.db();
    const QVariant name = db.scalar(S("SELECT ADI FROM KOD_NITELIK WHERE ID = ?"), {kind});
    if (!name.isValid()) {
        p.warn(S("Seçilen nitelik kod tablosunda bulunamadı!!!"));
        return -1;
    }
    const QString kindName = name.toString();
    if (!p.askYesNo(declarationQuestion(kindName, maxArea, text))) {
        p.info(S("Beyan Ekleme İşlemi İptal Edildi!!!"));
        return -1;
    }
    int added = 0;
    commands::run(dm, S("Toplu Beyan Girişi"), [&] {
        // The parcels that are to get the text: of the kind, below the limit,
        // not holding the text already.
        const QString chosen = S("P.NITELIK = ?1 AND P.YUZOLCUM < ?2 AND NOT EXISTS "
                                 "(SELECT 1 FROM HAKLAR H WHERE H.PARSEL_ID = P.ID AND H.BEYANLAR = ?3)");
        // First an empty declaration row of such a parcel takes the text (a NULL
        // one before an empty text); the parcel then holds it and is not chosen
        // again by the insert that follows. Only parcels that have an empty row
        // are looked at (IN over the few empty rows, not three look-ups for
        // every parcel). Recorded from the statement: only empty rows can
        // take the text.
        added += db::RecordedStatement::update(
                     db, S("HAKLAR"), {S("BEYANLAR")},
                     S("UPDATE HAKLAR SET BEYANLAR = ?3 WHERE ID IN (SELECT COALESCE("
                       "(SELECT MIN(H.ID) FROM HAKLAR H WHERE H.PARSEL_ID = P.ID AND H.BEYANLAR IS NULL), "
                       "(SELECT MIN(H.ID) FROM HAKLAR H WHERE H.PARSEL_ID = P.ID AND H.BEYANLAR = '')) "
                       "FROM PARSEL P WHERE P.ID IN (SELECT E.PARSEL_ID FROM HAKLAR E WHERE E.BEYANLAR IS NULL "
                       "OR E.BEYANLAR = '') AND %1)")
                         .arg(chosen),
                     S("(BEYANLAR IS NULL OR BEYANLAR = '')"))
                     .bind(1, kind)
                     .bind(2, *limit)
                     .bind(3, text)
                     .exec();
        // Then one row for every other parcel: the parcels holding the text are
        // read once (a left join on them) instead of probed for every parcel.
        added += db::RecordedStatement::insert(
                     db, S("HAKLAR"),
                     S("INSERT INTO HAKLAR (PARSEL_ID, BEYANLAR) SELECT P.ID, ?3 FROM PARSEL P "
                       "LEFT JOIN (SELECT DISTINCT H.PARSEL_ID FROM HAKLAR H WHERE H.BEYANLAR = ?3) X "
                       "ON X.PARSEL_ID = P.ID WHERE P.NITELIK = ?1 AND P.YUZOLCUM < ?2 AND X.PARSEL_ID IS NULL "
                       "ORDER BY P.ID"))
                     .bind(1, kind)
                     .bind(2, *limit)
                     .bind(3, text)
                     .exec();
    });
    p.info(declarationDone(kindName, maxArea, text));
    return added;
}

void markDry(data::DataModule &dm, const QStringList &blocks)
{
    const QList<qint64> numbers = blockNumbers(blocks);
    commands::run(dm, S("Ada Bazında Kuru Belirle"), [&] {
        auto all = db::RecordedStatement::update(dm.db(), S("PARSEL"), {S("KURU")},
                                                 S("UPDATE PARSEL SET KURU = 1 WHERE ADA = ?1"), S("ADA = ?1"));
        auto undocumented = db::RecordedStatement::update(
            dm.db(), S("PARSEL"), {S("BELGESIZ_KURU"), S("BELGESIZ_SULU"), S("BELGESIZ_TOPLAM")},
            S("UPDATE PARSEL SET BELGESIZ_KURU = YUZOLCUM, BELGESIZ_SULU = 0, BELGESIZ_TOPLAM = YUZOLCUM "
              "WHERE ADA = ?1 AND TESPIT = 4"),
            S("ADA = ?1 AND TESPIT = 4"));
        ProgressScope progress(dm.progress(), S("Parseller kuru olarak işaretleniyor..."), int(numbers.size()));
        for (qint64 b : numbers) {
            progress.step();
            all.bind(1, b).exec();
            undocumented.bind(1, b).exec();
        }
    });
    dm.prompter().info(S("seçilen Adalardaki Tüm Parseller KURU Olarak İşaretlendi!!!"));
}

void markIrrigated(data::DataModule &dm, const QStringList &blocks)
{
    const QList<qint64> numbers = blockNumbers(blocks);
    commands::run(dm, S("Ada Bazında Sulu Belirle"), [&] {
        auto st = db::RecordedStatement::update(
            dm.db(), S("PARSEL"), {S("KURU"), S("BELGESIZ_SULU"), S("BELGESIZ_KURU"), S("BELGESIZ_TOPLAM")},
            S("UPDATE PARSEL SET KURU = 0, BELGESIZ_SULU = YUZOLCUM, BELGESIZ_KURU = 0, "
              "BELGESIZ_TOPLAM = YUZOLCUM * 2.5 WHERE ADA = ?1"),
            S("ADA = ?1"));
        ProgressScope progress(dm.progress(), S("Parseller sulu olarak işaretleniyor..."), int(numbers.size()));
        for (qint64 b : numbers) {
            progress.step();
            st.bind(1, b).exec();
        }
    });
    dm.prompter().info(S("seçilen Adalardaki Tüm Parseller SULU Olarak İşaretlendi!!!"));
}

} // namespace az::bulk
