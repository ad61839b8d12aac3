#pragma once
#include <QDialog>

namespace az::ui {

// "Hakkında": the program's title, its version and a "Kapat" button.
class AboutDialog : public QDialog {
    Q_OBJECT
public:
    explicit AboutDialog(QWidget *parent = nullptr);
};

} // namespace az::ui
