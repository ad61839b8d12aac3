#include "shell/MainWindow.h"
#include "widgets/MessagePrompter.h"

#include <QApplication>
#include <QMdiArea>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

TEST(MainWindow, OpensWithItsCaptionAndAnMdiArea)
{
    az::ui::MainWindow w;
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Tesis Kadastrosu"));
    EXPECT_NE(w.mdiArea(), nullptr);
    const QImage shot = w.grab().toImage();
    EXPECT_FALSE(shot.isNull());
}

TEST(MessagePrompter, QuestionsHaveTurkishButtons)
{
    az::ui::MessagePrompter prompter;
    QStringList seen;
    bool clickYes = true;
    // Answer the modal box as soon as it appears.
    auto answer = [&] {
        for (QWidget *top : QApplication::topLevelWidgets()) {
            auto *box = qobject_cast<QMessageBox *>(top);
            if (!box || !box->isVisible())
                continue;
            seen << box->text();
            for (auto *b : box->buttons())
                seen << b->text();
            for (auto *b : box->buttons())
                if (b->text() == (clickYes ? QStringLiteral("Evet") : QStringLiteral("Hayır")))
                    b->click();
        }
    };
    QTimer::singleShot(0, answer);
    EXPECT_TRUE(prompter.askYesNo(QStringLiteral("Silinsin mi?")));
    EXPECT_TRUE(seen.contains(QStringLiteral("Silinsin mi?")));
    EXPECT_TRUE(seen.contains(QStringLiteral("Evet")));
    EXPECT_TRUE(seen.contains(QStringLiteral("Hayır")));
    clickYes = false;
    QTimer::singleShot(0, answer);
    EXPECT_FALSE(prompter.askYesNo(QStringLiteral("Silinsin mi?")));
}
