#include "bulk/Deeds.h"

#include "base/Prompter.h"
#include "commands/Command.h"
#include "data/DataModule.h"
#include "data/RecordSet.h"
#include "rules/RecordRules.h"
#include "rules/RuleSupport.h"

namespace az::bulk {

namespace {
QString S(const char *s) { return QString::fromUtf8(s); }
} // namespace

bool filterDeedsByReference(data::RecordSet &deeds, const QString &cilt, const QString &sahife, const QString &sira)
{
    if (cilt.trimmed().isEmpty() || sahife.trimmed().isEmpty() || sira.trimmed().isEmpty())
        return false;
    // The columns are texts; a reference typed with blanks around it is the same reference.
    deeds.setFilter(S("trim(CAST(ZABIT_CILT AS TEXT)) = ? AND trim(CAST(ZABIT_SAHIFE AS TEXT)) = ? "
                      "AND trim(CAST(SIRA AS TEXT)) = ?"),
                    {cilt.trimmed(), sahife.trimmed(), sira.trimmed()});
    return true;
}

void filterDeedsByOwner(data::RecordSet &deeds, qint64 personId)
{
    deeds.setFilter(S("KISI_ID = ?"), {personId});
}

QString deedAppliedQuestion()
{
    return S("Bu kayıt daha önce uygulanmış tekrar uygulamak istiyor musunuz?");
}

DeedApply applyDeed(data::DataModule &dm, qint64 deedRowId, qint64 parcelId)
{
    db::Db &db = dm.db();
    Prompter &p = dm.prompter();
    db::Statement row = db.prepare(S("SELECT UYGULANDI, SIRA, ZABIT_CILT, ZABIT_SAHIFE FROM TAPU_GELEN WHERE ID = ?"));
    row.bind(1, deedRowId);
    if (!row.step()) {
        p.warn(S("Uygulanacak tapu kaydı seçilmedi!!!"));
        return DeedApply::Refused;
    }
    const bool applied = row.getInt(0) != 0;
    const QVariant sira = row.value(1), cilt = row.value(2), sahife = row.value(3);
    row.reset();

    if (parcelId <= 0 || !db.scalar(S("SELECT 1 FROM PARSEL WHERE ID = ?"), {parcelId}).isValid()) {
        p.warn(S("Tapu kaydının uygulanacağı parsel seçilmedi. Önce tutanak ekranında parseli seçiniz!!!"));
        return DeedApply::Refused;
    }
    if (rules::detail::parcelLocked(db, parcelId)) {
        p.warn(rules::lockMessage());
        return DeedApply::Refused;
    }
    if (applied && !p.askYesNo(deedAppliedQuestion()))
        return DeedApply::Declined;

    auto blank = [](const QVariant &v) { return v.isNull() || v.toString().trimmed().isEmpty(); };
    commands::run(dm, S("Tapu Kaydı Uygula"), [&] {
        // The rows of the deed: those sharing its three references. A row
        // without any reference is a deed of its own.
        if (blank(sira) && blank(cilt) && blank(sahife))
            db.execute(S("UPDATE TAPU_GELEN SET UYGULANDI = 1 WHERE ID = ?"), {deedRowId});
        else
            db.execute(S("UPDATE TAPU_GELEN SET UYGULANDI = 1 WHERE SIRA IS ? AND ZABIT_CILT IS ? "
                         "AND ZABIT_SAHIFE IS ?"),
                       {sira, cilt, sahife});
        db.execute(S("INSERT INTO TAPULU (PARSEL_ID, KISI_ID, MEVKI, TARIH, SIRA, ZABIT_CILT, ZABIT_SAHIFE, "
                     "KAYITMIKTARI, CALISMA_CILT, CALISMA_SAHIFE) "
                     "SELECT ?1, KISI_ID, MEVKI, TARIH, SIRA, ZABIT_CILT, ZABIT_SAHIFE, KAYITMIKTARI, "
                     "CALISMA_CILT, CALISMA_SAHIFE FROM TAPU_GELEN WHERE ID = ?2"),
                   {parcelId, deedRowId});
        db.execute(S("INSERT INTO HAKLAR (PARSEL_ID, SERH, HAKLAR, BEYANLAR) "
                     "SELECT ?1, SERH, HAKLAR, BEYANLAR FROM TAPU_HAKLAR WHERE TAPU_ID = ?2 ORDER BY ID"),
                   {parcelId, deedRowId});
        db.execute(S("INSERT INTO REHINLER (PARSEL_ID, HARF, REHIN_MAH, KISI_ID, BORC, FAIZ, DERECE, MUDDET, "
                     "KAYIT_TRH, KAYIT_NO, DUSUNCELER) "
                     "SELECT ?1, HARF, REHIN_MAH, KISI_ID, BORC, FAIZ, DERECE, MUDDET, KAYIT_TRH, KAYIT_NO, "
                     "DUSUNCELER FROM TAPU_REHINLER WHERE TAPU_ID = ?2 ORDER BY ID"),
                   {parcelId, deedRowId});
    });
    return DeedApply::Applied;
}

} // namespace az::bulk
