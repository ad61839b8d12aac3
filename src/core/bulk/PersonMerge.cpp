#include "bulk/PersonMerge.h"

#include "base/Prompter.h"
#include "commands/Command.h"
#include "data/DataModule.h"

namespace az::bulk {

namespace {
QString S(const char *s) { return QString::fromUtf8(s); }
} // namespace

const QList<PersonColumn> &personColumns()
{
    // The minutes' person columns first, then the parcel's user, then the
    // tables built from the minutes (posting table, register) so that no row
    // is left naming a person that is gone.
    static const QList<PersonColumn> all = {
        {"BELGESIZ", "KISI_ID"},        {"BILIRKISI", "KISI_ID"},        {"EMLAK_BEYANI", "KISI_ID"},
        {"ITIRAZ", "KISI_ID"},          {"KAD_TEK", "KISI_ID"},          {"MALIK", "KISI_ID"},
        {"MIRASCILAR", "KISI_ID"},      {"MUHTAR", "KISI_ID"},           {"OLU", "KISI_ID"},
        {"REHINLER", "KISI_ID"},        {"TAPU_GELEN", "KISI_ID"},       {"TAPU_REHINLER", "KISI_ID"},
        {"TAPULU", "KISI_ID"},          {"VERGILI", "KISI_ID"},          {"HIBE", "EDEN_KISI_ID"},
        {"HIBE", "ALAN_KISI_ID"},       {"SATIS", "SATAN_KISI_ID"},      {"SATIS", "ALAN_KISI_ID"},
        {"KAD_SBT", "KAD_MUDURU"},      {"KAD_SBT", "KONTROL_MUH"},      {"KAD_SBT", "MUHENDIS"},
        {"KAD_SBT", "KAD_UYESI"},       {"KAD_SBT", "TASARRUF_KONT_MEM"}, {"KAD_SBT", "FEN_KONT_MEM"},
        {"PARSEL", "KAD_TEK1"},         {"PARSEL", "KAD_TEK2"},          {"PARSEL", "MUHTAR"},
        {"PARSEL", "BKISI1"},           {"PARSEL", "BKISI2"},            {"PARSEL", "BKISI3"},
        {"PARSEL", "KULLANICI"},        {"ASKI", "KISI_ID"},             {"ASKI_ORMAN", "KISI_ID"},
        {"KUTUK_B", "KISI_ID"},         {"MALIK_B", "KISI_ID"},
    };
    return all;
}

QString mergeQuestion(qint64 keep, qint64 drop)
{
    return QString::number(drop) + S(" nolu kişi kaydının bulunduğu tüm girişler ") + QString::number(keep) +
           S(" nolu kişi kaydı ile değiştirilecek. Onaylıyor musunuz? ");
}

QString mergeDone(qint64 drop)
{
    return S("Birleştirme işlemi tamamlandı!!!\nDİKKAT ") + QString::number(drop) +
           S(" nolu kişi adına düzenlenmiş tüm edinim sebeplerini kontrol ederek düzeltiniz.!!!");
}

QString mergeSelfRefused() { return S("Aynı kişi kaydı kendisiyle birleştirilemez!!!"); }

bool mergePersons(data::DataModule &dm, qint64 keep, qint64 drop)
{
    Prompter &p = dm.prompter();
    db::Db &db = dm.db();
    if (keep == drop) {
        p.warn(mergeSelfRefused());
        return false;
    }
    for (qint64 id : {keep, drop})
        if (!db.scalar(S("SELECT 1 FROM KISI WHERE KISI_ID = ?"), {id}).isValid()) {
            p.warn(S("%1 nolu kişi kaydı bulunamadı!!!").arg(id));
            return false;
        }
    if (!p.askYesNo(mergeQuestion(keep, drop))) {
        p.info(S("Birleştirme işlemi iptal edildi!!!"));
        return false;
    }
    commands::run(dm, S("Kişi Birleştir"), [&] {
        for (const PersonColumn &c : personColumns()) {
            const QString table = S(c.table), column = S(c.column);
            // An older file may lack a built table or column: nothing to re-point there.
            if (!db.hasColumn(table, column))
                continue;
            const QString t = db::Db::quoteIdentifier(table), col = db::Db::quoteIdentifier(column);
            db.execute(S("UPDATE %1 SET %2 = ? WHERE %2 = ?").arg(t, col), {keep, drop});
        }
        db.execute(S("DELETE FROM KISI WHERE KISI_ID = ?"), {drop});
    });
    p.info(mergeDone(drop));
    return true;
}

} // namespace az::bulk
