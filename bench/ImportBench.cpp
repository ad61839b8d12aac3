// Reading a CKS parcel list of the whole village and reconciling it with the
// project: the list is written from the project's own parcels (every second
// one with a changed area, and 1 000 parcels the project lacks), then read,
// put into PARSEL_GEO and taken over with "Eşleşen Kayıtları Güncelle".
#include "BenchSupport.h"

#include "base/Codec.h"
#include "data/DataModule.h"
#include "db/Db.h"
#include "imports/ListFiles.h"
#include "imports/ParcelReconcile.h"

using namespace az;
using namespace azbench;

namespace {

QByteArray villageList(db::Db &db)
{
    QString text = QStringLiteral("┌──────┬──────┬────────────┬──────────┐\r\n│ Ada  │Parsel│ Alan       │ Pafta    │\r\n"
                                  "├──────┼──────┼────────────┼──────────┤\r\n");
    db::Statement st = db.prepare(QStringLiteral("SELECT ADA, PARSEL, COALESCE(YUZOLCUM, 0), COALESCE(PAFTA, '') FROM PARSEL ORDER BY ADA, PARSEL"));
    qint64 n = 0;
    qint64 lastBlock = -1;
    while (st.step()) {
        const qint64 block = st.getInt(0);
        const double area = st.getDouble(2) + (n++ % 2 ? 0.5 : 0);
        text += QStringLiteral("│%1│%2│%3│%4│\r\n")
                    .arg(block == lastBlock ? QString() : QString::number(block), 6)
                    .arg(st.getInt(1), 6)
                    .arg(QString::number(area, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(',')), 12)
                    .arg(st.getText(3), 10);
        lastBlock = block;
    }
    for (int i = 1; i <= 1000; ++i)
        text += QStringLiteral("│%1│%2│%3│%4│\r\n").arg(99999, 6).arg(i, 6).arg(QStringLiteral("100,00"), 12).arg(QStringLiteral("YENİ"), 10);
    text += QStringLiteral("└──────┴──────┴────────────┴──────────┘\r\n");
    return codec::encode(text, codec::CodePage::IBM857);
}

void reconcileOp(BenchContext &c)
{
    WorkCopy copy(c.project);
    data::DataModule dm(c.prompter, c.progress);
    openProject(dm, copy.path);
    const QByteArray bytes = villageList(dm.db());
    QList<imports::ParcelLine> parcels;
    const double read = timed([&] {
        parcels = imports::cksParcels(imports::parseCks(bytes), imports::AreaColumn::Graphic);
    });
    report(QStringLiteral("cks read (%1 kB)").arg(bytes.size() / 1024), c.parcels, read, parcels.size());
    const double load = timed([&] { imports::loadParcelList(dm, parcels); });
    report(QStringLiteral("cks into PARSEL_GEO"), c.parcels, load, parcels.size());
    imports::ReconcileResult r;
    const double update = timed([&] { r = imports::reconcile(dm, imports::MatchAction::UpdateMatched, codec::CodePage::Utf8); });
    if (!r.done)
        throw std::runtime_error("reconcile failed");
    report(QStringLiteral("cks reconcile update (%1 changed areas)").arg(r.changedAreaCount), c.parcels, update, r.updated);
    report(QStringLiteral("cks read + load + reconcile"), c.parcels, read + load + update, parcels.size());
}

BenchRegistration reg({QStringLiteral("cks-reconcile"),
                       QStringLiteral("a CKS list of the whole village read and reconciled (Eşleşen Kayıtları Güncelle)"),
                       reconcileOp});

} // namespace
