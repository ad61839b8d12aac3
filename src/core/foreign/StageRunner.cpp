#include "foreign/StageRunner.h"

#include "base/Paths.h"
#include "base/Progress.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <limits>

namespace az::foreign {

namespace {

const QByteArray kProgressTag = QByteArrayLiteral("İLERLEME ");
constexpr qsizetype kMaxErrorText = 64 * 1024;

// Feeds the child's "İLERLEME <done> <total>" lines to a Progress. The
// display starts with the first line (when the total is known) and is
// finished on every exit path.
class ProgressFeed {
public:
    ProgressFeed(Progress &p, QString label) : m_p(p), m_label(std::move(label)) {}
    ~ProgressFeed()
    {
        if (m_started)
            m_p.finish();
    }
    // True if the line was a progress line.
    bool line(const QByteArray &raw)
    {
        if (!raw.startsWith(kProgressTag))
            return false;
        const QList<QByteArray> parts = raw.mid(kProgressTag.size()).trimmed().split(' ');
        if (parts.size() != 2)
            return false;
        bool ok1 = false, ok2 = false;
        const qint64 done = parts[0].toLongLong(&ok1);
        const qint64 total = parts[1].toLongLong(&ok2);
        if (!ok1 || !ok2 || done < 0 || total < 0)
            return false;
        if (!m_started) {
            m_p.start(m_label, int(std::min<qint64>(total, std::numeric_limits<int>::max())));
            m_started = true;
        }
        for (; m_done < done; ++m_done)
            m_p.step();
        return true;
    }

private:
    Progress &m_p;
    QString m_label;
    bool m_started = false;
    qint64 m_done = 0;
};

void removeDbFile(const QString &path)
{
    QFile::remove(path);
    QFile::remove(path + QStringLiteral("-journal"));
}

QString lastLine(const QString &text)
{
    const QStringList lines = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (auto it = lines.crbegin(); it != lines.crend(); ++it) {
        const QString l = it->trimmed();
        if (!l.isEmpty())
            return l;
    }
    return {};
}

} // namespace

QString stageToolPath()
{
    const QByteArray env = qgetenv("ARAZINOTA_CLI");
    if (!env.isEmpty())
        return QString::fromLocal8Bit(env);
    return QDir(paths::executableDir()).filePath(QStringLiteral("arazinota-cli"));
}

StageResult stageForeignFile(const QString &source, const QString &outSqlite, Progress &progress,
                             const StageOptions &options)
{
    StageResult result;
    const QString name = QFileInfo(source).fileName();
    const QString tool = stageToolPath();
    if (!QFileInfo(tool).isExecutable()) {
        result.message = QStringLiteral("Dönüştürme aracı bulunamadı: %1").arg(tool);
        return result;
    }

    const bool outExisted = QFileInfo::exists(outSqlite);
    const QString part = outSqlite + QStringLiteral(".part");
    auto cleanUp = [&]() {
        removeDbFile(part);
        if (!outExisted)
            removeDbFile(outSqlite);
    };

    QStringList args{QStringLiteral("stage"), QStringLiteral("--progress")};
    if (!options.codePage.isEmpty())
        args << QStringLiteral("--kodsayfasi") << options.codePage;
    // Absolute paths, so that no file name can pass for an option.
    args << QFileInfo(source).absoluteFilePath() << QFileInfo(outSqlite).absoluteFilePath();

    QProcess child;
    child.setProcessChannelMode(QProcess::SeparateChannels);
    child.setStandardInputFile(QProcess::nullDevice());
    child.start(tool, args);
    if (!child.waitForStarted(30000)) {
        result.message = QStringLiteral("Dönüştürme aracı başlatılamadı: %1").arg(tool);
        result.detail = child.errorString();
        return result;
    }

    QByteArray out, err;
    bool timedOut = false, cancelled = false;
    {
        ProgressFeed feed(progress, QStringLiteral("%1 okunuyor").arg(name));
        QElapsedTimer idle;
        idle.start();
        // Only progress counts as a sign of life: a reader stuck in a loop
        // may well keep printing warnings. Of those, the last part is kept.
        auto drain = [&]() {
            out += child.readAllStandardOutput();
            err += child.readAllStandardError();
            if (err.size() > kMaxErrorText)
                err = err.right(kMaxErrorText);
            qsizetype nl;
            while ((nl = out.indexOf('\n')) >= 0) {
                if (feed.line(out.left(nl)))
                    idle.restart();
                out.remove(0, nl + 1);
            }
            if (out.size() > kMaxErrorText)
                out.clear();
        };
        while (child.state() != QProcess::NotRunning) {
            child.waitForFinished(100);
            drain();
            if (child.state() == QProcess::NotRunning)
                break;
            if (progress.cancelled()) {
                cancelled = true;
            } else if (idle.elapsed() > options.idleTimeoutMs) {
                timedOut = true;
            } else {
                continue;
            }
            child.kill();
            child.waitForFinished(10000);
            break;
        }
        drain();
        if (!out.isEmpty())
            feed.line(out);
    }
    result.detail = QString::fromUtf8(err).trimmed();

    if (cancelled) {
        result.message = QStringLiteral("Aktarım iptal edildi.");
    } else if (timedOut) {
        result.message = QStringLiteral("Dosya okunamadı: %1 dönüştürülürken yanıt alınamadı; dosya bozuk olabilir.").arg(name);
    } else if (child.exitStatus() == QProcess::CrashExit) {
        result.message = QStringLiteral("Dosya okunamadı: %1 dönüştürülürken okuyucu çöktü; dosya bozuk ya da beklenen türde değil.")
                             .arg(name);
    } else if (child.exitCode() != 0) {
        const QString last = lastLine(result.detail);
        result.message = last.isEmpty()
                             ? QStringLiteral("Dosya dönüştürülemedi: %1 (çıkış kodu %2).").arg(name).arg(child.exitCode())
                             : last;
    } else if (!QFileInfo::exists(outSqlite) || QFileInfo::exists(part)) {
        result.message = QStringLiteral("Dosya dönüştürülemedi: %1 (çıktı dosyası oluşmadı).").arg(name);
    } else {
        result.ok = true;
        return result;
    }
    cleanUp();
    return result;
}

} // namespace az::foreign
