// Rules of the persons (KISI): the address default, the identity-number
// duplicate refusal, the namesake query, taking a new person into the owner row
// being entered, and the protection of persons still referred to.
#include "rules/RecordRules.h"

#include "rules/RuleSupport.h"

#include <memory>

namespace az::rules {

using data::DataModule;
using data::RecordSet;
using Event = RecordSet::Event;
using namespace detail;

namespace {

QString S(const char *s) { return QString::fromUtf8(s); }

// Where a person can be referred to: table, condition on ?1 (the person), label.
struct Use {
    const char *table;
    const char *condition;
    const char *label;
};
const Use kUses[] = {
    {"MALIK", "KISI_ID = ?1", "malik"},
    {"MIRASCILAR", "KISI_ID = ?1", "mirasçı"},
    {"OLU", "KISI_ID = ?1", "ölü (muris)"},
    {"HIBE", "EDEN_KISI_ID = ?1 OR ALAN_KISI_ID = ?1", "hibe"},
    {"SATIS", "SATAN_KISI_ID = ?1 OR ALAN_KISI_ID = ?1", "satış"},
    {"PARSEL", "MUHTAR = ?1 OR KAD_TEK1 = ?1 OR KAD_TEK2 = ?1 OR BKISI1 = ?1 OR BKISI2 = ?1 OR BKISI3 = ?1",
     "parsel görevlisi"},
    {"PARSEL", "KULLANICI = ?1", "parsel kullanıcısı"},
    {"MUHTAR", "KISI_ID = ?1", "muhtar listesi"},
    {"KAD_TEK", "KISI_ID = ?1", "kadastro teknisyenleri"},
    {"BILIRKISI", "KISI_ID = ?1", "bilirkişiler"},
    {"KAD_SBT",
     "KAD_MUDURU = ?1 OR KONTROL_MUH = ?1 OR MUHENDIS = ?1 OR KAD_UYESI = ?1 OR TASARRUF_KONT_MEM = ?1 "
     "OR FEN_KONT_MEM = ?1",
     "kadastro sabitleri"},
    {"TAPULU", "KISI_ID = ?1", "tapu kaydı"},
    {"VERGILI", "KISI_ID = ?1", "vergi kaydı"},
    {"EMLAK_BEYANI", "KISI_ID = ?1", "emlak beyanı"},
    {"BELGESIZ", "KISI_ID = ?1", "belgesiz zilyetlik"},
    {"REHINLER", "KISI_ID = ?1", "rehin"},
    {"ITIRAZ", "KISI_ID = ?1", "itiraz"},
    {"TAPU_GELEN", "KISI_ID = ?1", "gelen tapu"},
    {"TAPU_REHINLER", "KISI_ID = ?1", "gelen tapu rehni"},
};

QStringList usesOf(db::Db &db, qint64 personId)
{
    QStringList out;
    for (const Use &u : kUses) {
        const QString label = S(u.label);
        if (out.contains(label) || !db.hasTable(S(u.table)))
            continue;
        const QString sql = S("SELECT 1 FROM %1 WHERE %2 LIMIT 1").arg(db::Db::quoteIdentifier(S(u.table)), S(u.condition));
        if (scalar(db, sql, {personId}).isValid())
            out << label;
    }
    return out;
}

// The shared work query QrSorgu is pointed at the persons with the same given
// name, surname, father's name and birth date as the one being entered (an
// empty value is looked for as ".", the mark the imports write for "unknown").
void pointNamesakeQuery(DataModule &dm, const RecordSet &rs)
{
    RecordSet *q = dm.find(S("QrSorgu"));
    if (!q)
        return;
    const bool wasOpen = q->isOpen();
    q->close();
    q->setQuery(S("SELECT KISI_ID, TC_KIMLIK_NO, AD, SOYAD, BABAAD, DOGUM_TRH, ADRES FROM KISI "
                  "WHERE AD = :AD AND SOYAD = :SOYAD AND BABAAD = :BABAAD AND DOGUM_TRH = :DOGUM_TRH"));
    for (const char *f : {"AD", "SOYAD", "BABAAD", "DOGUM_TRH"}) {
        const QString v = rs.text(S(f));
        q->setParam(S(f), v.isEmpty() ? S(".") : v);
    }
    if (wasOpen)
        q->open();
}

struct PersonMemory {
    bool inserting = false;
};

} // namespace

void installPersonRules(DataModule &dm)
{
    RecordSet *kisi = dm.find(S("Kisi"));
    if (!kisi)
        return;
    auto memory = std::make_shared<PersonMemory>();

    kisi->addHook(Event::BeforePost, [&dm, memory](RecordSet &rs) {
        const bool inserting = rs.state() == data::State::Insert;
        memory->inserting = false;
        db::Db &db = dm.db();
        if (rs.text(S("ADRES")).trimmed().isEmpty()) {
            db::Statement st = db.prepare(S("SELECT ifnull(MAH_KOY, ''), ifnull(ILCE, '') FROM YERLESIM ORDER BY ID LIMIT 1"));
            if (st.step() && !(st.getText(0).isEmpty() && st.getText(1).isEmpty()))
                rs.setValue(S("ADRES"), st.getText(0) + S(" / ") + st.getText(1));
        }
        const QString tc = rs.text(S("TC_KIMLIK_NO")).trimmed();
        if (!tc.isEmpty()) {
            // Also on an edit: the number may not move onto another person's.
            db::Statement st = db.prepare(
                S("SELECT ifnull(AD, '') || ' ' || ifnull(SOYAD, '') || ' ' || ifnull(BABAAD, '') FROM KISI "
                  "WHERE TC_KIMLIK_NO = ? AND KISI_ID IS NOT ? ORDER BY KISI_ID LIMIT 1"));
            st.bind(1, tc);
            st.bind(2, inserting ? QVariant() : rs.oldValue(S("KISI_ID")));
            if (st.step()) {
                dm.prompter().warn(S("Bu TC Kimlik No Daha Önce ") + st.getText(0) + S(" adına kaydedilmiştir."));
                // A new person is discarded; an edited one stays open so the number can be corrected.
                if (inserting)
                    rs.cancel();
                throw data::Abort();
            }
        }
        if (inserting)
            pointNamesakeQuery(dm, rs);
        memory->inserting = inserting;
    });

    kisi->addHook(Event::AfterPost, [&dm, memory](RecordSet &rs) {
        for (const char *name : {"KisiSec", "QrOlu", "ADSOYAD"})
            refreshIfIdle(dm, S(name));
        // A person created while an owner row is being entered becomes that row's owner.
        RecordSet *malik = dm.find(S("Malik"));
        if (memory->inserting && malik && malik->state() == data::State::Insert)
            malik->setValue(S("KISI_ID"), rs.value(S("KISI_ID")));
        memory->inserting = false;
    });

    kisi->addHook(Event::BeforeDelete, [&dm](RecordSet &rs) {
        const qint64 id = rs.integer(S("KISI_ID"));
        if (id == 1) {
            dm.prompter().warn(S("1 numaralı kişi kaydı (Hazine) silinemez!"));
            throw data::Abort();
        }
        const QStringList uses = usesOf(dm.db(), id);
        if (!uses.isEmpty()) {
            dm.prompter().warn(S("Bu kişi silinemez; şu kayıtlarda kullanılıyor: ") + uses.join(S(", ")) + S("."));
            throw data::Abort();
        }
    });
}

} // namespace az::rules
