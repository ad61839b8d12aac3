// Share codes (KOD_PAY): the numeric value of every written fraction is kept
// in step with its text.
#include "rules/RecordRules.h"

#include "base/Format.h"
#include "rules/RuleSupport.h"

namespace az::rules {

using data::DataModule;
using data::RecordSet;
using Event = RecordSet::Event;

namespace {

QString S(const char *s) { return QString::fromUtf8(s); }

// Rewrites DEGER of every fraction whose stored value differs from its text,
// in one transaction; rows with a word or an unreadable fraction keep theirs.
void recomputeShareValues(DataModule &dm, RecordSet &rs)
{
    try {
        db::Db &db = dm.db();
        QList<QPair<qint64, double>> changes;
        db::Statement st = db.prepare(S("SELECT ID, ADI, DEGER FROM KOD_PAY"));
        while (st.step()) {
            const std::optional<double> v = fractionValue(st.getText(1));
            if (v && (st.isNull(2) || st.getDouble(2) != *v))
                changes.append({st.getInt(0), *v});
        }
        if (changes.isEmpty())
            return;
        db::Transaction t(db);
        db::Statement up = db.prepare(S("UPDATE KOD_PAY SET DEGER = ? WHERE ID = ?"));
        for (const auto &[id, value] : changes) {
            up.reset();
            up.bind(1, value);
            up.bind(2, id);
            up.exec();
        }
        t.commit();
        rs.refresh();
    } catch (const db::DbError &) {
        // A project that cannot be written (read-only file) still opens with its stored values.
    }
}

} // namespace

std::optional<double> fractionValue(const QString &share)
{
    const qsizetype slash = share.indexOf(QLatin1Char('/'));
    if (slash < 0)
        return std::nullopt;
    const std::optional<double> num = fmt::parseNumber(share.left(slash).trimmed());
    const std::optional<double> den = fmt::parseNumber(share.mid(slash + 1).trimmed());
    if (!num || !den || *den == 0)
        return std::nullopt;
    return db::jetRound(*num / *den, 10);
}

void installShareRules(DataModule &dm)
{
    RecordSet *pay = dm.find(S("Kod_Pay"));
    if (!pay)
        return;
    pay->addHook(Event::BeforePost, [](RecordSet &rs) {
        if (const std::optional<double> v = fractionValue(rs.text(S("ADI"))))
            rs.setValue(S("DEGER"), *v);
    });
    pay->addHook(Event::AfterOpen, [&dm](RecordSet &rs) { recomputeShareValues(dm, rs); });
}

} // namespace az::rules
