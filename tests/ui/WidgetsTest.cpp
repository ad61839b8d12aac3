#include "support/GuiTest.h"
#include "support/TemplateProject.h"

#include "base/Format.h"
#include "data/DataModule.h"
#include "widgets/Binding.h"
#include "widgets/DataGrid.h"
#include "widgets/Navigator.h"
#include "widgets/RecordDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace az;

namespace {

struct WidgetFixture : ::testing::Test {
    QTemporaryDir dir;
    RecordingPrompter prompter;
    data::DataModule dm{prompter, NullProgress::instance()};
    void SetUp() override
    {
        const QString path = aztest::makeTemplateProject(dir.path());
        {
            db::Db db(path);
            db::Transaction t(db);
            for (int i = 1; i <= 300; ++i)
                db.execute(QStringLiteral("INSERT INTO PARSEL (ADA, PARSEL, YUZOLCUM, KURU) VALUES (?, ?, ?, ?)"),
                           {100 + i % 3, i, 1000.0 + i, i % 2});
            t.commit();
        }
        dm.openProject(path);
    }
    void type(QLineEdit *e, const QString &text)
    {
        // Typing as a person would; insert() because QTest cannot synthesise Turkish letters.
        e->setFocus();
        e->clear();
        e->insert(text);
        emit e->editingFinished();
    }
};

} // namespace

TEST_F(WidgetFixture, BoundEditorsFollowTheRowAndWriteThroughTheSet)
{
    data::RecordSet &p = dm.parsel();
    QWidget form;
    ui::Binder b(&p, prompter);
    auto *ada = new QLineEdit(&form);
    auto *alan = new QLineEdit(&form);
    auto *tarih = new QLineEdit(&form);
    auto *kuru = new QCheckBox(&form);
    auto *nitelik = new QComboBox(&form);
    b.number(ada, QStringLiteral("ADA"));
    b.number(alan, QStringLiteral("YUZOLCUM"), QStringLiteral("#,0.00"));
    b.date(tarih, QStringLiteral("TESCIL_TRH"));
    b.check(kuru, QStringLiteral("KURU"));
    b.lookup(nitelik, QStringLiteral("NITELIK"), dm.set(QStringLiteral("Kod_Nitelik")), QStringLiteral("ID"), QStringLiteral("ADI"));
    form.show();

    EXPECT_EQ(ada->text(), QString::number(p.integer(QStringLiteral("ADA"))));
    EXPECT_EQ(alan->text(), fmt::pattern(p.real(QStringLiteral("YUZOLCUM")), QStringLiteral("#,0.00")));
    p.next();
    EXPECT_EQ(alan->text(), fmt::pattern(p.real(QStringLiteral("YUZOLCUM")), QStringLiteral("#,0.00"))) << "editors follow moves";

    type(alan, QStringLiteral("12.345,5"));
    type(tarih, QStringLiteral("29/02/2008"));
    kuru->setChecked(!kuru->isChecked());
    nitelik->setCurrentIndex(2);
    emit nitelik->activated(2);
    EXPECT_EQ(p.state(), data::State::Edit);
    const QVariant chosen = nitelik->itemData(2);
    p.post();
    const qint64 id = p.rowId();
    db::Db &db = dm.db();
    EXPECT_DOUBLE_EQ(db.scalar(QStringLiteral("SELECT YUZOLCUM FROM PARSEL WHERE ID=?"), {id}).toDouble(), 12345.5);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT TESCIL_TRH FROM PARSEL WHERE ID=?"), {id}).toString(), QStringLiteral("2008-02-29"));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT NITELIK FROM PARSEL WHERE ID=?"), {id}).toString(), chosen.toString());
    EXPECT_EQ(tarih->text(), QStringLiteral("29/02/2008"));

    // Bad input is refused with a message and changes nothing.
    type(alan, QStringLiteral("on iki"));
    type(tarih, QStringLiteral("31/02/2008"));
    EXPECT_EQ(prompter.texts(RecordingPrompter::Kind::Warning).size(), 2);
    EXPECT_FALSE(p.isModified());
    // An emptied date stores NULL.
    type(tarih, QString());
    p.post();
    EXPECT_FALSE(db.scalar(QStringLiteral("SELECT TESCIL_TRH FROM PARSEL WHERE ID=?"), {id}).isValid());
}

TEST_F(WidgetFixture, GridWithFooterSortAndSelectionFollowingTheSet)
{
    data::RecordSet &p = dm.parsel();
    ui::DataGrid grid(&p);
    grid.setColumns({{QStringLiteral("ADA"), QStringLiteral("Ada"), 6},
                     {QStringLiteral("PARSEL"), QStringLiteral("Parsel"), 8},
                     {QStringLiteral("YUZOLCUM"), QStringLiteral("Yüzölçüm"), 10, QStringLiteral("#,0.00")},
                     {QStringLiteral("KURU"), QStringLiteral("KURU"), 5}});
    grid.setFooter([&](int col) -> QString {
        if (col == 0)
            return QStringLiteral("%1 /").arg(p.recNo() + 1);
        if (col == 1)
            return QString::number(p.count());
        if (col == 2)
            return fmt::pattern(grid.sum(QStringLiteral("YUZOLCUM")), QStringLiteral("#,0.00"));
        return {};
    });
    grid.setColouring([&](int row, int) {
        return p.valueAt(row, QStringLiteral("KURU")).toInt() ? QColor(Qt::yellow) : QColor();
    });
    grid.resize(700, 400);
    grid.show();
    EXPECT_EQ(grid.model()->rowCount(), 300);
    EXPECT_EQ(grid.footerText(1), QStringLiteral("300"));
    EXPECT_EQ(grid.footerText(2), fmt::pattern(300 * 1000.0 + 300 * 301 / 2.0, QStringLiteral("#,0.00")));

    // Clicking a row moves the set; moving the set moves the selection.
    grid.view()->setCurrentIndex(grid.view()->model()->index(5, 0));
    EXPECT_EQ(p.recNo(), 5);
    p.last();
    EXPECT_EQ(grid.view()->currentIndex().row(), 299);

    // Header click sorts through the set (descending on the second click).
    emit grid.view()->horizontalHeader()->sectionClicked(2);
    emit grid.view()->horizontalHeader()->sectionClicked(2);
    EXPECT_EQ(p.sort(), QStringLiteral("YUZOLCUM DESC"));
    EXPECT_DOUBLE_EQ(p.valueAt(0, QStringLiteral("YUZOLCUM")).toDouble(), 1300.0);
    const QModelIndex first = grid.view()->model()->index(0, 0);
    EXPECT_EQ(grid.view()->model()->data(first, Qt::BackgroundRole).value<QColor>(),
              p.valueAt(0, QStringLiteral("KURU")).toInt() ? QColor(Qt::yellow) : QColor());
    aztest::savePng(&grid, QStringLiteral("data_grid"));
}

TEST_F(WidgetFixture, NavigatorAndRecordDialog)
{
    data::RecordSet *kisi = dm.set(QStringLiteral("Kisi"));
    const int before = kisi->count();
    {
        ui::RecordDialog dlg(kisi, QStringLiteral("Kişi Girişi"),
                             {{QStringLiteral("AD"), QStringLiteral("Adı")},
                              {QStringLiteral("SOYAD"), QStringLiteral("Soyadı")},
                              {QStringLiteral("OLM_TRH"), QStringLiteral("Ölüm Tarihi"), ui::DialogField::Date}},
                             prompter);
        dlg.show();
        EXPECT_EQ(kisi->state(), data::State::Insert);
        type(qobject_cast<QLineEdit *>(dlg.editor(QStringLiteral("AD"))), QStringLiteral("Şükrü"));
        type(qobject_cast<QLineEdit *>(dlg.editor(QStringLiteral("SOYAD"))), QStringLiteral("Işık"));
        aztest::savePng(&dlg, QStringLiteral("record_dialog"));
        aztest::find<QPushButton>(&dlg, QStringLiteral("Kaydet"))->click();
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
    }
    EXPECT_EQ(kisi->count(), before + 1);
    EXPECT_EQ(dm.db().scalar(QStringLiteral("SELECT SOYAD FROM KISI WHERE AD='Şükrü'")).toString(), QStringLiteral("Işık"));
    {
        ui::RecordDialog dlg(kisi, QStringLiteral("Kişi Girişi"), {{QStringLiteral("AD"), QStringLiteral("Adı")}}, prompter);
        type(qobject_cast<QLineEdit *>(dlg.editor(QStringLiteral("AD"))), QStringLiteral("Vazgeçilen"));
        aztest::find<QPushButton>(&dlg, QStringLiteral("Iptal"))->click();
    }
    EXPECT_EQ(kisi->count(), before + 1);
    EXPECT_EQ(kisi->state(), data::State::Browse);

    data::RecordSet &p = dm.parsel();
    ui::Navigator nav(&p, prompter);
    p.first();
    EXPECT_FALSE(aztest::find<QAction>(&nav, QStringLiteral("nbPrior"))->isEnabled());
    EXPECT_TRUE(aztest::find<QAction>(&nav, QStringLiteral("nbNext"))->isEnabled());
    EXPECT_FALSE(aztest::find<QAction>(&nav, QStringLiteral("nbPost"))->isEnabled());
    aztest::find<QAction>(&nav, QStringLiteral("nbNext"))->trigger();
    EXPECT_EQ(p.recNo(), 1);
    prompter.answer(false);
    aztest::find<QAction>(&nav, QStringLiteral("nbDelete"))->trigger();
    EXPECT_EQ(p.count(), 300) << "delete answered no";
    prompter.answer(true);
    aztest::find<QAction>(&nav, QStringLiteral("nbDelete"))->trigger();
    EXPECT_EQ(p.count(), 299);
    EXPECT_EQ(prompter.texts(RecordingPrompter::Kind::Question).last(), QStringLiteral("Kayıt silinsin mi?"));
}

TEST_F(WidgetFixture, AFooterCaptionWiderThanItsColumnRunsOnOverEmptyCellsToItsLeft)
{
    data::RecordSet &p = dm.parsel();
    ui::DataGrid grid(&p);
    grid.setColumns({{QStringLiteral("ADA"), QStringLiteral("Ada"), 6},
                     {QStringLiteral("PARSEL"), QStringLiteral("Parsel"), 20},
                     {QStringLiteral("KURU"), QStringLiteral("K"), 2},
                     {QStringLiteral("YUZOLCUM"), QStringLiteral("Yüzölçüm"), 10, QStringLiteral("#,0.00")}});
    const QString caption = QStringLiteral("Toplam Yüzölçüm :");
    grid.setFooter([&](int col) -> QString {
        if (col == 0)
            return QStringLiteral("1 /");
        if (col == 2)
            return caption;
        if (col == 3)
            return QStringLiteral("123,00");
        return {};
    });
    grid.resize(700, 400);
    grid.show();
    QCoreApplication::processEvents();
    auto *label = grid.findChild<QLabel *>(QStringLiteral("FooterCell2"));
    ASSERT_TRUE(label);
    ASSERT_LT(grid.view()->columnWidth(2), label->fontMetrics().horizontalAdvance(caption))
        << "the fixture needs a column narrower than its caption";
    // Whole, right-aligned at its own column's edge, and never over the filled cell 0.
    EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(caption));
    auto *first = grid.findChild<QLabel *>(QStringLiteral("FooterCell0"));
    auto *value = grid.findChild<QLabel *>(QStringLiteral("FooterCell3"));
    EXPECT_GE(label->geometry().left(), first->geometry().right());
    EXPECT_LE(label->geometry().right(), value->geometry().left());
    // A caption that fits keeps its own column.
    EXPECT_EQ(value->width(), grid.view()->columnWidth(3) - 4);
}
