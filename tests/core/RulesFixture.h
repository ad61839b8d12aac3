#pragma once
// A fresh template project opened in a data module with the record rules
// installed, a scripted prompter and a fixed "today"; helpers that write
// through the record sets (so the rules run) or straight into the tables
// (to set up a situation without them).
#include "base/Clock.h"
#include "base/Progress.h"
#include "base/Prompter.h"
#include "data/DataModule.h"
#include "rules/RecordRules.h"
#include "support/TemplateProject.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace aztest {

using Values = QList<QPair<QString, QVariant>>;

struct RulesFixture : ::testing::Test {
    QTemporaryDir dir;
    az::RecordingPrompter prompter;
    az::NullProgress progress;
    az::data::DataModule dm{prompter, progress};
    QString path;

    void SetUp() override
    {
        az::clock::setToday(QDate(2024, 5, 10));
        path = makeTemplateProject(dir.path());
        dm.addInstaller(az::rules::installRecordRules);
        dm.openProject(path);
    }
    void TearDown() override { az::clock::setToday(QDate()); }

    az::db::Db &db() { return dm.db(); }
    az::data::RecordSet &set(const char *name) { return *dm.set(QString::fromUtf8(name)); }
    QVariant q(const QString &sql, std::initializer_list<QVariant> params = {}) { return db().scalar(sql, params); }
    int count(const QString &sql, std::initializer_list<QVariant> params = {}) { return q(sql, params).toInt(); }
    QStringList warnings() const { return prompter.texts(az::RecordingPrompter::Kind::Warning); }
    QStringList questions() const { return prompter.texts(az::RecordingPrompter::Kind::Question); }

    // A person written straight into KISI (no person rules).
    qint64 person(const QString &ad, const QString &soyad, const QString &babaad = {}, const QString &cinsiyet = {})
    {
        db().execute(QStringLiteral("INSERT INTO KISI (AD, SOYAD, BABAAD, CINSIYET) VALUES (?, ?, ?, ?)"),
                     {ad, soyad, babaad.isNull() ? QVariant() : QVariant(babaad),
                      cinsiyet.isNull() ? QVariant() : QVariant(cinsiyet)});
        const qint64 id = db().lastInsertId();
        if (auto *s = dm.find(QStringLiteral("Kisi")); s && s->isOpen())
            s->refresh();
        return id;
    }

    // Fills the current (edited or inserted) row of a set and posts it.
    void fill(az::data::RecordSet &s, const Values &values)
    {
        for (const auto &[field, value] : values)
            s.setValue(field, value);
        s.post();
    }

    // A parcel posted through Parsel, so the parcel rules run.
    qint64 postParcel(const Values &values)
    {
        auto &p = set("Parsel");
        p.insert();
        fill(p, values);
        return p.rowId();
    }

    // Makes the parcel current, so that its detail sets show its rows.
    void goToParcel(qint64 id)
    {
        auto &p = set("Parsel");
        if (p.rowId() != id) {
            p.refresh();
            ASSERT_TRUE(p.locateRowId(id));
        }
    }

    // A detail row (MALIK, BELGESIZ, HIBE …) of a parcel inserted through its set.
    qint64 postDetail(const char *setName, qint64 parcelId, const Values &values)
    {
        goToParcel(parcelId);
        auto &s = set(setName);
        s.insert();
        fill(s, values);
        return s.rowId();
    }

    qint64 postOwner(qint64 parcelId, qint64 personId, qint64 share, const QVariant &groupShare = {})
    {
        Values v{{QStringLiteral("KISI_ID"), personId}, {QStringLiteral("PAY"), share}};
        if (groupShare.isValid())
            v.append({QStringLiteral("VIST_PAY"), groupShare});
        return postDetail("Malik", parcelId, v);
    }
};

} // namespace aztest
