#include "bulk/InfoCopy.h"

#include "base/Progress.h"
#include "base/Prompter.h"
#include "commands/Command.h"
#include "data/DataModule.h"
#include "data/RecordSet.h"
#include "rules/RecordRules.h"
#include "rules/RuleSupport.h"

#include <QRegularExpression>

namespace az::bulk {

namespace {

QString S(const char *s) { return QString::fromUtf8(s); }

struct Parcel {
    qint64 id = 0;
    qint64 ada = 0;
    qint64 parsel = 0;
};

std::optional<qint64> wholeNumber(const QString &text)
{
    bool ok = false;
    const qint64 n = text.trimmed().toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return n;
}

std::optional<Parcel> findParcel(db::Db &db, qint64 ada, qint64 parsel)
{
    db::Statement st = db.prepare(S("SELECT ID FROM PARSEL WHERE ADA = ? AND PARSEL = ? ORDER BY ID LIMIT 1"));
    st.bind(1, ada).bind(2, parsel);
    if (!st.step())
        return std::nullopt;
    return Parcel{st.getInt(0), ada, parsel};
}

QString notFound(qint64 ada, qint64 parsel)
{
    return QString::number(ada) + QLatin1Char('/') + QString::number(parsel) +
           S(" parsel sistemde kayıtlı değil!!!. Lütfen kontrol ediniz.");
}

// Row copies from the source (?1) to the target (?2): every value as it is.
struct RowCopy {
    CopyGroup group;
    const char *sql;
};
const RowCopy kRowCopies[] = {
    {CopyGroup::Tapu, "INSERT INTO TAPULU (PARSEL_ID, KISI_ID, MEVKI, TARIH, SIRA, ZABIT_CILT, ZABIT_SAHIFE, "
                      "CALISMA_CILT, CALISMA_SAHIFE, KAYITMIKTARI) SELECT ?2, KISI_ID, MEVKI, TARIH, SIRA, "
                      "ZABIT_CILT, ZABIT_SAHIFE, CALISMA_CILT, CALISMA_SAHIFE, KAYITMIKTARI FROM TAPULU "
                      "WHERE PARSEL_ID = ?1 ORDER BY ID"},
    {CopyGroup::Vergi, "INSERT INTO VERGILI (PARSEL_ID, KISI_ID, MEVKI, TAHRIR_SIRA_NO, YILI, YUZOLCUM) "
                       "SELECT ?2, KISI_ID, MEVKI, TAHRIR_SIRA_NO, YILI, YUZOLCUM FROM VERGILI "
                       "WHERE PARSEL_ID = ?1 ORDER BY ID"},
    {CopyGroup::Hibe, "INSERT INTO HIBE (EDEN_KISI_ID, ALAN_KISI_ID, TARIH, PARSEL_ID) "
                      "SELECT EDEN_KISI_ID, ALAN_KISI_ID, TARIH, ?2 FROM HIBE WHERE PARSEL_ID = ?1 ORDER BY ID"},
    {CopyGroup::Satis, "INSERT INTO SATIS (SATAN_KISI_ID, ALAN_KISI_ID, TARIH, BEDELI, PARSEL_ID) "
                       "SELECT SATAN_KISI_ID, ALAN_KISI_ID, TARIH, BEDELI, ?2 FROM SATIS "
                       "WHERE PARSEL_ID = ?1 ORDER BY ID"},
    {CopyGroup::Intikal, "INSERT INTO INTIKAL_ISTIRAK_BELGE (PARSEL_ID, BELGE) SELECT ?2, BELGE "
                         "FROM INTIKAL_ISTIRAK_BELGE WHERE PARSEL_ID = ?1 ORDER BY ID"},
    {CopyGroup::Intikal, "INSERT INTO INTIKAL_MUSTEREK_BELGE (PARSEL_ID, BELGE) SELECT ?2, BELGE "
                         "FROM INTIKAL_MUSTEREK_BELGE WHERE PARSEL_ID = ?1 ORDER BY ID"},
    {CopyGroup::Intikal, "INSERT INTO INTIKAL_TAKSIM_BELGE (PARSEL_ID, BELGE, TAKSIM_TRH) SELECT ?2, BELGE, "
                         "TAKSIM_TRH FROM INTIKAL_TAKSIM_BELGE WHERE PARSEL_ID = ?1 ORDER BY ID"},
    {CopyGroup::Emlak, "INSERT INTO EMLAK_BEYANI (PARSEL_ID, KISI_ID, MEVKI, CILT, SAHIFE, SIRA, YILI, YUZOLCUM) "
                       "SELECT ?2, KISI_ID, MEVKI, CILT, SAHIFE, SIRA, YILI, YUZOLCUM FROM EMLAK_BEYANI "
                       "WHERE PARSEL_ID = ?1 ORDER BY ID"},
    {CopyGroup::EkBelge, "INSERT INTO EK_BELGELER (PARSEL_ID, CESIT, TARIH, SAYISI, EK_ADEDI) "
                         "SELECT ?2, CESIT, TARIH, SAYISI, EK_ADEDI FROM EK_BELGELER WHERE PARSEL_ID = ?1 ORDER BY ID"},
    {CopyGroup::Rehin, "INSERT INTO REHINLER (PARSEL_ID, HARF, REHIN_MAH, KISI_ID, BORC, FAIZ, DERECE, MUDDET, "
                       "KAYIT_TRH, KAYIT_NO, DUSUNCELER) SELECT ?2, HARF, REHIN_MAH, KISI_ID, BORC, FAIZ, DERECE, "
                       "MUDDET, KAYIT_TRH, KAYIT_NO, DUSUNCELER FROM REHINLER WHERE PARSEL_ID = ?1 ORDER BY ID"},
};

// The parcel's own columns each group carries.
QStringList parcelColumns(const QSet<CopyGroup> &groups)
{
    QStringList out;
    if (groups.contains(CopyGroup::Nitelik))
        out << S("NITELIK");
    if (groups.contains(CopyGroup::Mevki))
        out << S("SOKAK_MEVKI");
    if (groups.contains(CopyGroup::TespitEdinim))
        out << S("TESPIT") << S("EDINIM");
    if (groups.contains(CopyGroup::Bilirkisi))
        out << S("BKISI1") << S("BKISI2") << S("BKISI3");
    return out;
}

class Copier {
public:
    Copier(data::DataModule &dm, const QSet<CopyGroup> &groups, const Parcel &source)
        : m_dm(dm), m_db(dm.db()), m_groups(groups), m_source(source)
    {
    }

    void copyTo(const Parcel &target, bool addOwners)
    {
        copyParcelColumns(target);
        if (m_groups.contains(CopyGroup::Malik) && addOwners)
            m_db.execute(S("INSERT INTO MALIK (KISI_ID, PAY, VIST_PAY, ISTGRUBU, PARSEL_ID) "
                           "SELECT KISI_ID, PAY, VIST_PAY, ISTGRUBU, ?2 FROM MALIK WHERE PARSEL_ID = ?1 ORDER BY ID"),
                         {m_source.id, target.id});
        if (m_groups.contains(CopyGroup::Muris))
            copyDeaths(target);
        if (m_groups.contains(CopyGroup::EdinimSebebi))
            copyAcquisitionTexts(target);
        if (m_groups.contains(CopyGroup::Komisyon)) {
            m_db.execute(S("DELETE FROM KOMISYON_T WHERE PARSEL_ID = ?"), {target.id});
            m_db.execute(S("INSERT INTO KOMISYON_T (PARSEL_ID, KOMISYON, KOMRTF) SELECT ?2, KOMISYON, KOMRTF "
                           "FROM KOMISYON_T WHERE PARSEL_ID = ?1 ORDER BY rowid"),
                         {m_source.id, target.id});
        }
        for (const RowCopy &c : kRowCopies)
            if (m_groups.contains(c.group))
                m_db.execute(S(c.sql), {m_source.id, target.id});
        copyRights(target);
    }

private:
    void copyParcelColumns(const Parcel &target)
    {
        const QStringList columns = parcelColumns(m_groups);
        if (columns.isEmpty())
            return;
        // Through Parsel, so the parcel rules run for the changed columns.
        QVariantList values;
        {
            db::Statement st = m_db.prepare(S("SELECT %1 FROM PARSEL WHERE ID = ?").arg(columns.join(S(", "))));
            st.bind(1, m_source.id);
            if (!st.step())
                throw data::RecordError(notFound(m_source.ada, m_source.parsel));
            for (int i = 0; i < columns.size(); ++i)
                values << st.value(i);
        }
        data::RecordSet &p = m_dm.parsel();
        if (p.isEditing())
            p.post();
        if (p.rowId() != target.id && !p.locateRowId(target.id)) {
            p.clearFilter();
            if (!p.locateRowId(target.id))
                throw data::RecordError(notFound(target.ada, target.parsel));
        }
        p.edit();
        for (int i = 0; i < columns.size(); ++i)
            p.setValue(columns[i], values[i]);
        try {
            p.post();
        } catch (...) {
            if (p.isEditing())
                p.cancel();
            throw;
        }
    }

    void copyDeaths(const Parcel &target)
    {
        const qint64 tespit = m_db.scalar(S("SELECT COALESCE(TESPIT, 0) FROM PARSEL WHERE ID = ?"), {target.id})
                                  .toLongLong();
        db::Statement deaths = m_db.prepare(S("SELECT ID, KISI_ID, OLUM_TRH FROM OLU WHERE PARSEL_ID = ? ORDER BY ID"));
        deaths.bind(1, m_source.id);
        QList<QVariantList> rows;
        while (deaths.step())
            rows << QVariantList{deaths.value(0), deaths.value(1), deaths.value(2)};
        deaths.reset();
        for (const QVariantList &r : rows) {
            m_db.execute(S("INSERT INTO OLU (PARSEL_ID, KISI_ID, OLUM_TRH) VALUES (?, ?, ?)"), {target.id, r[1], r[2]});
            const qint64 newId = m_db.lastInsertId();
            // The heirs of the deceased on the source follow the new death record.
            m_db.execute(S("INSERT INTO MIRASCILAR (MURIS_ID, KISI_ID, YAKINLIK) SELECT ?1, KISI_ID, YAKINLIK "
                           "FROM MIRASCILAR WHERE MURIS_ID = ?2 ORDER BY ID"),
                         {newId, r[0]});
            // What the death rule adds when a death record is posted: the
            // deceased as evidence of the parcel's determination.
            const qint64 person = r[1].toLongLong();
            switch (tespit) {
            case 4: rules::detail::addEvidenceRow(m_dm, rules::detail::Evidence::Belgesiz, target.id, person, 1); break;
            case 2: rules::detail::addEvidenceRow(m_dm, rules::detail::Evidence::Vergili, target.id, person); break;
            case 3: rules::detail::addEvidenceRow(m_dm, rules::detail::Evidence::EmlakBeyani, target.id, person); break;
            default: break;
            }
        }
    }

    void copyAcquisitionTexts(const Parcel &target)
    {
        m_db.execute(S("DELETE FROM PARSEL_TUTANAK WHERE PARSEL_ID = ?"), {target.id});
        db::Statement read =
            m_db.prepare(S("SELECT EDINIM, EDNMEMO FROM PARSEL_TUTANAK WHERE PARSEL_ID = ? ORDER BY rowid"));
        read.bind(1, m_source.id);
        QList<QPair<QVariant, QVariant>> rows;
        while (read.step())
            rows.append({read.value(0), read.value(1)});
        read.reset();
        auto rewrite = [&](const QVariant &v) -> QVariant {
            if (v.isNull())
                return v;
            return rewriteParcelReference(v.toString(), m_source.ada, m_source.parsel, target.ada, target.parsel);
        };
        for (const auto &[edinim, memo] : rows)
            m_db.execute(S("INSERT INTO PARSEL_TUTANAK (PARSEL_ID, EDINIM, EDNMEMO) VALUES (?, ?, ?)"),
                         {target.id, rewrite(edinim), rewrite(memo)});
    }

    void copyRights(const Parcel &target)
    {
        const bool beyan = m_groups.contains(CopyGroup::Beyan), hak = m_groups.contains(CopyGroup::Hak),
                   serh = m_groups.contains(CopyGroup::Serh);
        if (!beyan && !hak && !serh)
            return;
        // One row per source row, only the ticked columns carried.
        m_db.execute(S("INSERT INTO HAKLAR (PARSEL_ID, BEYANLAR, HAKLAR, SERH) SELECT ?2, %1, %2, %3 FROM HAKLAR "
                       "WHERE PARSEL_ID = ?1 ORDER BY ID")
                         .arg(beyan ? S("BEYANLAR") : S("NULL"), hak ? S("HAKLAR") : S("NULL"),
                              serh ? S("SERH") : S("NULL")),
                     {m_source.id, target.id});
    }

    data::DataModule &m_dm;
    db::Db &m_db;
    QSet<CopyGroup> m_groups;
    Parcel m_source;
};

} // namespace

const QList<CopyGroupInfo> &copyGroups()
{
    static const QList<CopyGroupInfo> all = {
        {CopyGroup::Nitelik, S("Parsel Nitelik"), S("nitelik")},
        {CopyGroup::Mevki, S("Parsel Mevkii"), S("mevki")},
        {CopyGroup::TespitEdinim, S("Tespit, Edinim"), S("tespit")},
        {CopyGroup::Malik, S("Malik Bilgileri"), S("malik")},
        {CopyGroup::EdinimSebebi, S("Edinim Sebebi"), S("edinim")},
        {CopyGroup::Muris, S("Muris Bilgileri"), S("muris")},
        {CopyGroup::Tapu, S("Tapu Kaydı"), S("tapu")},
        {CopyGroup::Vergi, S("Vergi Kaydı"), S("vergi")},
        {CopyGroup::Emlak, S("Emlak Kaydı"), S("emlak")},
        {CopyGroup::Hibe, S("Hibe Bilgisi"), S("hibe")},
        {CopyGroup::Satis, S("Satış Bilgisi"), S("satis")},
        {CopyGroup::Intikal, S("İntikal Bilgisi"), S("intikal")},
        {CopyGroup::Beyan, S("Beyan Bilgileri"), S("beyan")},
        {CopyGroup::Serh, S("Şerh Bilgileri"), S("serh")},
        {CopyGroup::Hak, S("Hak Bilgileri"), S("hak")},
        {CopyGroup::EkBelge, S("Ekli Belgeler"), S("belge")},
        {CopyGroup::Rehin, S("Rehin Bilgisi"), S("rehin")},
        {CopyGroup::Komisyon, S("Komisyon Tutanağı"), S("komisyon")},
        {CopyGroup::Bilirkisi, S("Bilirkişiler"), S("bilirkisi")},
    };
    return all;
}

std::optional<CopyGroup> copyGroupByName(const QString &name)
{
    for (const CopyGroupInfo &g : copyGroups())
        if (g.name.compare(name.trimmed(), Qt::CaseInsensitive) == 0 ||
            g.caption.compare(name.trimmed(), Qt::CaseInsensitive) == 0)
            return g.group;
    return std::nullopt;
}

QString ownersExistQuestion() { return S("Malik kaydı zaten var eklensin mi?"); }
QString copyDone() { return S("Kopyalama işlemi tamalandı."); }

QString rewriteParcelReference(const QString &text, qint64 fromBlock, qint64 fromParcel, qint64 toBlock,
                               qint64 toParcel)
{
    QString out = text;
    // Two blanks after "Ada" first, then one, as the acquisition templates write it.
    for (const char *gap : {"  ", " "}) {
        const QString g = S(gap);
        const QRegularExpression re(S("(?<!\\d)") + QString::number(fromBlock) + S(" Ada") + g +
                                        QString::number(fromParcel) + S(" Parsel "),
                                    QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
        out.replace(re, QString::number(toBlock) + S(" Ada") + g + QString::number(toParcel) + S(" Parsel "));
    }
    return out;
}

int copyParcelInfo(data::DataModule &dm, const CopyRequest &r)
{
    Prompter &p = dm.prompter();
    db::Db &db = dm.db();
    const auto sAda = wholeNumber(r.sourceBlock), sParsel = wholeNumber(r.sourceParcel),
               tAda = wholeNumber(r.targetBlock);
    const bool wholeBlock = r.targetParcel.trimmed() == S("*");
    const auto tParsel = wholeBlock ? std::optional<qint64>(0) : wholeNumber(r.targetParcel);
    if (!sAda || !sParsel || !tAda || !tParsel) {
        p.warn(S("Ada ve parsel numaraları tam sayı olmalıdır (tüm parseller için parsel yerine * yazınız)!!!"));
        return -1;
    }
    if (r.groups.isEmpty()) {
        p.warn(S("Kopyalanacak bilgileri işaretleyiniz!!!"));
        return -1;
    }
    const std::optional<Parcel> source = findParcel(db, *sAda, *sParsel);
    if (!source) {
        p.warn(notFound(*sAda, *sParsel));
        return -1;
    }
    QList<Parcel> targets;
    if (wholeBlock) {
        db::Statement st = db.prepare(S("SELECT ID, ADA, PARSEL FROM PARSEL WHERE ADA = ? ORDER BY PARSEL, ID"));
        st.bind(1, *tAda);
        while (st.step())
            // The source itself is no target: copying it onto itself would
            // remove its own texts and double its rows.
            if (st.getInt(0) != source->id)
                targets << Parcel{st.getInt(0), st.getInt(1), st.getInt(2)};
    } else {
        const std::optional<Parcel> t = findParcel(db, *tAda, *tParsel);
        if (!t) {
            p.warn(notFound(*tAda, *tParsel));
            return -1;
        }
        if (t->id == source->id) {
            p.warn(S("Bilgi alınacak ve bilgi aktarılacak parsel aynı olamaz!!!"));
            return -1;
        }
        targets << *t;
    }

    // Locked targets get nothing; the others are asked about their owners
    // before anything is written.
    QStringList locked;
    QList<QPair<Parcel, bool>> todo;
    for (const Parcel &t : targets) {
        if (rules::detail::parcelLocked(db, t.id)) {
            locked << QString::number(t.ada) + QLatin1Char('/') + QString::number(t.parsel);
            continue;
        }
        bool addOwners = true;
        if (r.groups.contains(CopyGroup::Malik) &&
            db.scalar(S("SELECT 1 FROM MALIK WHERE PARSEL_ID = ? LIMIT 1"), {t.id}).isValid())
            addOwners = p.askYesNo(ownersExistQuestion());
        todo.append({t, addOwners});
    }
    if (!locked.isEmpty())
        p.warn(wholeBlock ? rules::lockMessage() + S("\nBilgi aktarılmayan kilitli parseller: ") + locked.join(S(", "))
                          : rules::lockMessage());
    if (todo.isEmpty())
        return locked.isEmpty() ? 0 : -1;

    Copier copier(dm, r.groups, *source);
    try {
        commands::run(dm, S("Bilgi Kopyala"), [&] {
            ProgressScope progress(dm.progress(), S("Bilgiler kopyalanıyor..."), int(todo.size()));
            for (const auto &[t, addOwners] : todo) {
                progress.step();
                copier.copyTo(t, addOwners);
            }
        });
    } catch (...) {
        // The transaction is gone: the sets show the file as it is again.
        if (dm.parsel().isEditing())
            dm.parsel().cancel();
        dm.refreshAfterBulkChange();
        throw;
    }
    p.info(copyDone());
    return int(todo.size());
}

} // namespace az::bulk
