#pragma once
// The KayaSoft screen's source: a folder of Paradox tables staged once (in the
// crash-isolated child process, the user's folder only read) and checked to be
// a KayaSoft folder; its works (every field of is_adi, in key order) to choose
// from; one work at a time imported from a fresh copy of the staged file, so
// the same folder can be imported again and again while the screen is open.
#include "imports/Readers.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace az {
class Progress;
}
namespace az::data {
class DataModule;
}

namespace az::imports {

class KayaSoftSource {
public:
    // Throws ImportError with a Turkish message (not a Paradox folder, a
    // damaged table, a table or field of KayaSoft missing).
    KayaSoftSource(const QString &folder, Progress &progress);

    const QString &folder() const { return m_folder; }
    // The works list: captions (the field names of is_adi) and each row's texts
    // (dates dd/MM/yyyy, numbers in Turkish writing).
    const QStringList &workColumns() const { return m_columns; }
    const QList<QStringList> &workRows() const { return m_rows; }
    // The work's Kayit_no of a row of the list; 0 when out of range.
    qint64 workNo(int row) const { return row >= 0 && row < m_workNos.size() ? m_workNos[row] : 0; }
    // The work's name (Mahalle_koy) of a row of the list.
    QString workName(int row) const { return m_workNames.value(row); }

    // Replaces the large register with the work of request.isNo (asks first when
    // the register holds pages). Throws ImportError or db::DbError; the project
    // is then unchanged.
    ImportSummary importWork(data::DataModule &dm, const ImportRequest &request, Progress &progress);

private:
    QString m_folder;
    QTemporaryDir m_dir;
    QString m_staged;
    int m_copies = 0;
    QStringList m_columns;
    QList<QStringList> m_rows;
    QList<qint64> m_workNos;
    QStringList m_workNames;
};

// "Ha,m2 Düzenle" on its own, as one named step over the large register.
// messages: "Ha,m Düzenlendi!!!"; warnings: the pages whose m is not a number.
ImportSummary formatKayaRegister(data::DataModule &dm);

} // namespace az::imports
