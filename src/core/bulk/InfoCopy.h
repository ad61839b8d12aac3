#pragma once
// "Bilgi Kopyala": chosen groups of a parcel's information copied to another
// parcel or to every parcel of a block, as one step.
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

namespace az::data {
class DataModule;
}

namespace az::bulk {

enum class CopyGroup {
    Nitelik, Mevki, TespitEdinim, Malik, EdinimSebebi, Muris, Tapu, Vergi, Emlak, Hibe, Satis, Intikal,
    Beyan, Serh, Hak, EkBelge, Rehin, Komisyon, Bilirkisi
};

struct CopyGroupInfo {
    CopyGroup group;
    QString caption;  // the check box of the screen
    QString name;     // the batch tool's name (--grup)
};
// In the order of the screen's check boxes.
const QList<CopyGroupInfo> &copyGroups();
std::optional<CopyGroup> copyGroupByName(const QString &name);

struct CopyRequest {
    QString sourceBlock, sourceParcel;
    QString targetBlock, targetParcel;  // "*": every parcel of the target block
    QSet<CopyGroup> groups;
};

// Copies the ticked groups from the source parcel to the target(s). Owners are
// added to a target that has owners only after "Malik kaydı zaten var eklensin
// mi?" (asked per such target before anything is written). A target equal to
// the source is refused; with "*" the source is left out of its block; a
// locked target gets nothing and the lock message names it. Values are copied
// as they are, NULL as NULL. The acquisition texts are rewritten from the
// source's block/parcel reference to the target's. Returns the number of
// targets copied to, -1 when refused before anything was written.
int copyParcelInfo(data::DataModule &dm, const CopyRequest &request);

// The rewrite of the acquisition texts: "<block> Ada  <parcel> Parsel " and
// "<block> Ada <parcel> Parsel " (any letter case, the block number not
// preceded by a digit) become the same with the target's numbers, spelled
// " Ada " and " Parsel ".
QString rewriteParcelReference(const QString &text, qint64 fromBlock, qint64 fromParcel, qint64 toBlock,
                               qint64 toParcel);

QString ownersExistQuestion();
QString copyDone();

} // namespace az::bulk
