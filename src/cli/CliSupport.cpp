// Helpers shared by the batch tool's command files.
#include "Cli.h"

#include "data/DataModule.h"
#include "data/ProjectSession.h"
#include "rules/RecordRules.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace az::cli {

bool openProject(Context &ctx, data::DataModule &dm, const QString &path)
{
    if (!QFileInfo(path).isFile()) {
        ctx.err << "Proje dosyası bulunamadı: " << path << '\n';
        return false;
    }
    dm.addInstaller(rules::installRecordRules);
    data::openProjectSession(dm, path);
    return true;
}

bool takeFlag(QStringList &args, const QString &flag) { return args.removeAll(flag) > 0; }

bool takeOption(QStringList &args, const QString &name, QString *value, bool *missing)
{
    const int i = args.indexOf(name);
    if (i < 0)
        return false;
    if (i + 1 >= args.size()) {
        args.removeAt(i);
        if (missing)
            *missing = true;
        return false;
    }
    *value = args.at(i + 1);
    args.remove(i, 2);
    return true;
}

bool parseParcelKey(const QString &text, qint64 *ada, qint64 *parsel)
{
    static const QRegularExpression re(QStringLiteral(R"(^\s*(\d{1,9})\s*/\s*(\d{1,9})\s*$)"));
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch())
        return false;
    *ada = m.captured(1).toLongLong();
    *parsel = m.captured(2).toLongLong();
    return true;
}

} // namespace az::cli
