/*
 * Maps each source format to its register reader and to the name the batch tool accepts, and holds
 * the finishing steps and the date expression the readers share. readerFor builds the readers once
 * and hands out pointers to those lasting objects; parseFormat and formatNames walk the same name
 * table, so a format added there can be both parsed and listed.
 */
#include "imports/Readers.h"

#include "base/Progress.h"
#include "db/Db.h"
#include "register/OwnerLines.h"
#include "register/RegisterPages.h"

namespace az::imports {

namespace {

struct FormatName {
    const char *name;
    Format format;
};

// Read by parseFormat and formatNames; formatNames lists the names in this order, and a format
// absent here cannot be chosen by name even when readerFor serves it.
const FormatName kFormats[] = {
    {"netcad", Format::Netcad}, {"teskad", Format::Teskad},       {"teskad2", Format::Teskad2},
    {"kayasoft", Format::KayaSoft}, {"neva", Format::Neva},       {"neva-kutuk", Format::NevaKutuk},
    {"arcgis", Format::ArcGis}, {"cagdas", Format::Cagdas},       {"kopya", Format::Copy},
};

} // namespace

const Reader *readerFor(Format format)
{
    // Function-local statics: all nine readers are built together on the first call, whatever
    // format is asked for, and the returned pointers stay valid for the rest of the program.
    static const Reader netcad = teskadReader(Format::Netcad);
    static const Reader teskad = teskadReader(Format::Teskad);
    static const Reader teskad2 = teskadReader(Format::Teskad2);
    static const Reader arcGis = arcGisReader();
    static const Reader copy = copyReader();
    static const Reader cagdas = cagdasReader();
    static const Reader kayaSoft = kayaSoftReader();
    static const Reader neva = nevaReader(Format::Neva);
    static const Reader nevaKutuk = nevaReader(Format::NevaKutuk);
    switch (format) {
    case Format::Netcad:
        return &netcad;
    case Format::Teskad:
        return &teskad;
    case Format::Teskad2:
        return &teskad2;
    case Format::ArcGis:
        return &arcGis;
    case Format::Copy:
        return &copy;
    case Format::Cagdas:
        return &cagdas;
    case Format::KayaSoft:
        return &kayaSoft;
    case Format::Neva:
        return &neva;
    case Format::NevaKutuk:
        return &nevaKutuk;
    default:
        return nullptr;
    }
}

bool parseFormat(const QString &name, Format *out)
{
    for (const auto &f : kFormats) {
        // Case is ignored, so "TESKAD" gives Format::Teskad; *out is written only on a match.
        if (name.compare(QLatin1String(f.name), Qt::CaseInsensitive) == 0) {
            *out = f.format;
            return true;
        }
    }
    return false;
}

QStringList formatNames()
{
    QStringList names;
    for (const auto &f : kFormats)
        names << QString::fromLatin1(f.name);
    return names;
}

void finishRegister(db::Db &db, LinkOrder order, ImportSummary &summary, Progress &progress)
{
    // Three progress steps: owner lines first, then blank-page fill and page linking in the order
    // the reader asks for; only the fill's count goes into the summary.
    ProgressScope scope(progress, QStringLiteral("KÜTÜK SAYFALARI DÜZENLENİYOR"), 3);
    kutuk::composeOwnerLines(db);
    scope.step();
    if (order == LinkOrder::BlankThenLink) {
        summary.blankPages = kutuk::fillBlankPages(db);
        scope.step();
        kutuk::linkPages(db, kutuk::PageTable::Large);
    } else {
        kutuk::linkPages(db, kutuk::PageTable::Large);
        scope.step();
        summary.blankPages = kutuk::fillBlankPages(db);
    }
    scope.step();
}

QString legacyDateSql(const QString &column)
{
    // Text beginning with a four-digit, two-digit, two-digit dash pattern is reordered and the
    // rest dropped, so "YYYY-MM-DD hh:mm" becomes "DD.MM.YYYY"; the column text is pasted into the
    // SQL wherever %1 stands.
    return QStringLiteral("CASE WHEN %1 GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]*' "
                          "THEN substr(%1, 9, 2) || '.' || substr(%1, 6, 2) || '.' || substr(%1, 1, 4) ELSE %1 END")
        .arg(column);
}

} // namespace az::imports
