#pragma once
// "Proje Birleştir" (TFrmBirlestir): the first and the second project chosen
// with a file dialog each, then "Birleştir". The merge works on closed files
// and needs no open project.
#include "merge/ProjectMerge.h"

#include <QWidget>

class QLineEdit;

namespace az::ui {

class MainWindow;

class MergeScreen : public QWidget {
public:
    MergeScreen(Prompter &prompter, Progress &progress, const QString &startFolder, QWidget *parent = nullptr);

    // The two chosen files (typed or picked).
    QString first() const;
    QString second() const;
    void setFirst(const QString &path);
    void setSecond(const QString &path);

    // "Birleştir": runs the merge; every outcome is told by the prompter.
    void runMerge();
    const merge::MergeResult &lastResult() const { return m_result; }

private:
    void choose(QLineEdit *edit, const QString &title);

    Prompter &m_prompter;
    Progress &m_progress;
    QString m_startFolder;
    QLineEdit *m_first;
    QLineEdit *m_second;
    merge::MergeResult m_result;
};

// Connects "Proje Birleştir" of the "Dosya" menu.
void registerMergeScreen(MainWindow &w);

} // namespace az::ui
