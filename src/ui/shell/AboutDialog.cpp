#include "shell/AboutDialog.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace az::ui {

AboutDialog::AboutDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("Hakkında"));
    auto *layout = new QVBoxLayout(this);
    auto *title = new QLabel(QStringLiteral("ARAZINOTA"), this);
    title->setObjectName(QStringLiteral("ProductName"));
    QFont f = title->font();
    f.setPointSize(f.pointSize() + 10);
    f.setBold(true);
    title->setFont(f);
    title->setAlignment(Qt::AlignCenter);
    auto *version = new QLabel(QStringLiteral("Sürüm %1").arg(QStringLiteral(ARAZINOTA_VERSION)), this);
    version->setObjectName(QStringLiteral("Version"));
    version->setAlignment(Qt::AlignCenter);
    auto *what = new QLabel(QStringLiteral("Tesis kadastrosu arazi çalışmaları, tutanak, askı ve kütük işlemleri"), this);
    what->setAlignment(Qt::AlignCenter);
    auto *close = new QPushButton(QStringLiteral("Kapat"), this);
    close->setObjectName(QStringLiteral("Kapat"));
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(title);
    layout->addWidget(version);
    layout->addWidget(what);
    layout->addSpacing(12);
    layout->addWidget(close, 0, Qt::AlignCenter);
    setMinimumWidth(380);
}

} // namespace az::ui
