#include "lists/Statistics.h"

#include "base/Format.h"
#include "db/Db.h"

#include <QList>
#include <QPair>

#include <cmath>

namespace az::lists {

ProjectStatistics computeStatistics(db::Db &db)
{
    ProjectStatistics s;
    auto count = [&](const char *sql) { return db.scalar(QString::fromUtf8(sql)).toLongLong(); };
    auto real = [&](const char *sql) { return db.scalar(QString::fromUtf8(sql)).toDouble(); };
    s.blocks = count("SELECT Count(DISTINCT ADA) FROM PARSEL");
    s.parcels = count("SELECT Count(*) FROM (SELECT ADA, PARSEL FROM PARSEL GROUP BY ADA, PARSEL) AS T");
    s.area = real("SELECT Sum(YUZOLCUM) FROM PARSEL");
    // A parcel whose minutes run to several sheets has several PARSEL_TUTANAK rows;
    // it is counted, measured and charged once.
    const char *withMinutes = "EXISTS (SELECT 1 FROM PARSEL_TUTANAK WHERE PARSEL_TUTANAK.PARSEL_ID = PARSEL.ID)";
    s.minutesParcels = db.scalar(QStringLiteral("SELECT Count(*) FROM PARSEL WHERE %1").arg(QString::fromUtf8(withMinutes)))
                           .toLongLong();
    s.minutesArea = db.scalar(QStringLiteral("SELECT Sum(YUZOLCUM) FROM PARSEL WHERE %1").arg(QString::fromUtf8(withMinutes)))
                        .toDouble();
    s.minutesFee = db.scalar(QStringLiteral("SELECT Sum(TUTAR) FROM PARSEL WHERE %1").arg(QString::fromUtf8(withMinutes)))
                       .toDouble();
    s.owners = count("SELECT Count(DISTINCT KISI_ID) FROM MALIK");
    s.caseFiles = count("SELECT Count(DISTINCT DOSYA_NO) FROM DAVA");
    s.caseParcels = count("SELECT Count(DISTINCT PARSEL_ID) FROM DAVA");
    db::Statement st = db.prepare(QStringLiteral(R"sql(SELECT CASE WHEN N <= 5 THEN 0 WHEN N <= 15 THEN 1 ELSE 2 END AS GRUP,
       Sum(CASE WHEN TESPIT = 1 THEN 1 ELSE 0 END), Sum(CASE WHEN TESPIT <> 1 THEN 1 ELSE 0 END)
FROM (SELECT PARSEL.ID, PARSEL.TESPIT, Count(*) AS N
      FROM PARSEL INNER JOIN MALIK ON MALIK.PARSEL_ID = PARSEL.ID
      GROUP BY PARSEL.ID, PARSEL.TESPIT) AS T
GROUP BY CASE WHEN N <= 5 THEN 0 WHEN N <= 15 THEN 1 ELSE 2 END)sql"));
    while (st.step()) {
        const int g = int(st.getInt(0));
        s.deeded[g] = st.getInt(1);
        s.undeeded[g] = st.getInt(2);
    }
    return s;
}

QString statCount(qint64 n) { return QString::number(n); }

QString statArea(double v) { return v > 0 ? fmt::general(v) : QStringLiteral("0"); }

QString statFee(double v) { return statArea(v) + QStringLiteral(" YTL"); }

QString statPercent(double part, double whole)
{
    if (whole == 0)
        return QStringLiteral("%0");
    const double p = std::round(part * 100.0 / whole * 100.0) / 100.0;
    return QStringLiteral("% ") + fmt::general(p);
}

QList<QPair<QString, QString>> statisticsLines(const ProjectStatistics &s)
{
    const auto S = [](const char *t) { return QString::fromUtf8(t); };
    QList<QPair<QString, QString>> l;
    l << qMakePair(S("Projedeki Toplam Ada Adedi"), statCount(s.blocks));
    l << qMakePair(S("Projedeki Toplam Parsel Adedi"), statCount(s.parcels));
    l << qMakePair(S("Projedeki Parsellerin Toplam Yüzölçümü "), statArea(s.area));
    l << qMakePair(S("Tutanağı Hazırlanan Toplam Parsel Adedi"),
                   statCount(s.minutesParcels) + S("  ") + statPercent(double(s.minutesParcels), double(s.parcels)));
    l << qMakePair(S("Tutanağı Hazırlanan Parsellerin Toplam Yüzölçümü"),
                   statArea(s.minutesArea) + S("  ") + statPercent(s.minutesArea > 0 ? s.minutesArea : 0, s.area > 0 ? s.area : 0));
    l << qMakePair(S("Tutanağı Hazırlanan Parsellerin Toplam Harç Miktarı"), statFee(s.minutesFee));
    l << qMakePair(S("Taşınmazı Olan Toplam Kişi Sayısı"), statCount(s.owners));
    l << qMakePair(S("Toplam Taşınmazlara Açılan Dava Dosya Sayısı"), statCount(s.caseFiles));
    l << qMakePair(S("Toplam Davalı Parsel Sayısı"), statCount(s.caseParcels));
    const char *groups[] = {"1-5 Malikli Parsel Sayısı", "6-15 Malikli Parsel Sayısı", "15'ten Fazla Malikli Parsel Sayısı"};
    for (int g = 0; g < 3; ++g)
        l << qMakePair(S(groups[g]), S("TAPULU: ") + statCount(s.deeded[g]) + S("  SENETSİZ: ") + statCount(s.undeeded[g]));
    return l;
}

} // namespace az::lists
