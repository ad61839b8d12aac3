#pragma once
// The read-only lists of the "Listeler" menu: each list's fixed SQL, its grid
// columns, its finder and its proposed export name, in one catalogue shared by
// the list screens and the batch tool. No list writes to the project.
#include "data/RecordSetModel.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace az::data {
class RecordSet;
}
namespace az::db {
class Db;
}

namespace az::lists {

enum class Finder { None, Person, Parcel, ParcelAndPerson };

struct ListDef {
    QString key;       // batch-tool name ("malik", "hisseli", ...)
    QString action;    // main-window action that opens the screen ("ListeMalik")
    QString caption;   // screen caption
    QString sql;       // fixed SELECT, no parameters, with its ORDER BY
    QList<data::GridColumn> columns;
    Finder finder = Finder::None;
    QString exportName;  // proposed export file name ("" : the caption)
    QString summary;     // one Turkish line for the batch tool's help
};

// Every list and list variant, in menu order. Variants share their screen's action.
const QList<ListDef> &listCatalog();
// By batch-tool key (case-insensitive); nullptr when unknown.
const ListDef *findList(const QString &key);
// The first catalogue entry of an action (the screen's default view); nullptr when unknown.
const ListDef *listForAction(const QString &action);

// ---- Owner list

// Whether any person owns a parcel (the owner list opens only then).
bool hasOwners(db::Db &db);

// Parcels of one person (:KISI_ID), block/parcel order, with the person's weighted
// undocumented part per parcel; owner rows without a group share code are not listed.
QString ownerParcelsSql();
// "Tüm Malikler": every owner row of every person with its parcel and fee figures.
QString allOwnersSql();
QList<data::GridColumn> ownerParcelColumns();
QList<data::GridColumn> allOwnersColumns();
QList<data::GridColumn> personColumns();

// ---- "Belgesiz Malikleri" as a tree

// The persons of the undocumented source the program's flag chooses (owner-based:
// LISTE_MALIK with the owners' undocumented parts; else LISTE_MALIK2 with the
// undocumented-holder rows), in the person list's order, with HAS_ROWS telling
// whether the person has undocumented rows in that source.
QString undocumentedPeopleSql(bool ownerBased);
// One person's undocumented rows (?1 = KISI_ID) in block/parcel order, the
// columns of undocumentedRowColumns() (no group share with the holder rows).
QString undocumentedRowsSql(bool ownerBased);
QList<data::GridColumn> undocumentedRowColumns();

// ---- Owner-parcel list with lawsuit filter ("Tüm/Davalı/Davasız")

enum class LawsuitFilter { All, WithCase, WithoutCase };
// Parcels of :KISIID with "MALIK ALAN" (share value × the listed parcel area).
QString treasuryParcelsSql(LawsuitFilter filter);
QList<data::GridColumn> treasuryColumns();
// The person's summed parcel area (footer "Toplam Yüzölçüm :"); 0 when none.
double treasuryTotalArea(db::Db &db, qint64 personId);

// ---- Finder

// The key fields of a finder: the fields whose box is filled, in the finder's
// order. fields and boxes pair up by position.
QStringList locateFields(const QStringList &fields, const QStringList &boxes);
// Person finder: locates on the filled boxes ("Adı", "Soyadı", "Baba Adı"), each a
// case-insensitive prefix of its field. No box filled or no match: the current row
// stays and false is returned.
bool findPerson(data::RecordSet &set, const QString &ad, const QString &soyad, const QString &babaAd);
// Parcel finder: block and/or parcel number, equal. A box that is not a whole
// number finds nothing.
bool findParcel(data::RecordSet &set, const QString &ada, const QString &parsel);

// ---- Export names

// A name proposed for an export file: parts joined by "_" (empty parts kept as
// empty), with path separators and control characters replaced by "_" and
// leading dots removed; "liste" when nothing is left.
QString proposedExportName(const QStringList &parts);

} // namespace az::lists
