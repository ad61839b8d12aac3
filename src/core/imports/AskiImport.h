#pragma once
// "ASKI OKU": the KayaSoft posting table ASK.DB (Paradox) of a folder taken
// into the project's table ASK, and the hectare / square-metre / decimetre
// texts of the large register computed from its areas.
//
// The table is staged by the crash-isolated staging step (the user's file is
// only read). The project's ASK is created with the source's columns in the
// source's order and declared types when it does not exist; an ASK that
// exists must have exactly those columns, else nothing is written.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

namespace az {
class Progress;
}
namespace az::data {
class DataModule;
}

namespace az::imports {

// ASK.DB of a folder (any letter case), or the file itself; empty when there is none.
QString askTableFile(const QString &folderOrFile);

// The staged posting table, read for the screen's grid.
struct AskTable {
    QString stagedPath;             // the staging file (the caller removes it)
    QString table;                  // its table name
    QStringList columns;
    std::vector<QList<QVariant>> rows;
};

// Stages folderOrFile's ASK.DB into stagedPath (which must not exist) and reads
// it. Throws ImportError with a Turkish message (no ASK.DB, a damaged file,
// a table that is not the posting table).
AskTable stageAskTable(const QString &folderOrFile, const QString &stagedPath, Progress &progress);

// "Çalışma Dosyası Seç": every row of the staged table appended to the
// project's ASK in one step. Returns the rows appended. Throws ImportError.
int appendAskRows(data::DataModule &dm, const AskTable &staged);

// "AKTAR": Ha, m and dm of every KUTUK_B page whose YUZOLCUM is above 0,
// from the area, in one step. Returns the pages changed.
int splitRegisterAreas(data::DataModule &dm);

} // namespace az::imports
