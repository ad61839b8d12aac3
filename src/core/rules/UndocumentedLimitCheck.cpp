#include "rules/UndocumentedLimitCheck.h"

namespace az::rules {

std::optional<double> undocumentedTotal(db::Db &db, qint64 personId, bool ownerBased)
{
    // The view name comes from this fixed pair only.
    const QString sql = ownerBased
        ? QStringLiteral("SELECT Sum(HISSEMIKTARI) FROM LISTE_BELGESIZ WHERE KISI_ID = ? GROUP BY KISI_ID")
        : QStringLiteral("SELECT Sum(HISSEMIKTARI) FROM LISTE_BELGESIZ2 WHERE KISI_ID = ? GROUP BY KISI_ID");
    db::Statement st = db.prepare(sql);
    st.bind(1, personId);
    if (!st.step())
        return std::nullopt;
    return st.isNull(0) ? 0.0 : st.getDouble(0);
}

bool undocumentedLimitCheck(data::DataModule &dm)
{
    const data::ProgramState &state = dm.state();
    if (!state.blgUyar || !dm.isOpen())
        return false;
    try {
        data::RecordSet *source = dm.find(state.belgesizMalik ? QStringLiteral("Malik") : QStringLiteral("Belgesiz"));
        if (!source || !source->isOpen() || source->isNull(QStringLiteral("KISI_ID")))
            return false;
        const qint64 person = source->integer(QStringLiteral("KISI_ID"));
        const std::optional<double> total = undocumentedTotal(dm.db(), person, state.belgesizMalik);
        if (!total || *total <= kUndocumentedLimit)
            return false;
        db::Statement st = dm.db().prepare(
            QStringLiteral("SELECT ifnull(AD, ''), ifnull(SOYAD, '') FROM KISI WHERE KISI_ID = ?"));
        st.bind(1, person);
        const QString name = st.step() ? st.getText(0) + QLatin1Char(' ') + st.getText(1) : QString();
        dm.prompter().warn(QStringLiteral("Dikkat!!! ") + name
                           + QStringLiteral(" Adına Toplam Belgesiz Miktarı 100000 i Geçti!!!!"));
        return true;
    } catch (const std::exception &) {
        // The check is advisory: a missing view or a broken row never blocks data entry.
        return false;
    }
}

} // namespace az::rules
