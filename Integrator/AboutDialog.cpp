/*
 * Builds the about box in code: a title, a subtitle, a read-only version field and an OK button,
 * laid out vertically. Object names are fixed so the widgets can be found by name. Because the
 * dialog deletes itself when closed, anything holding it must use a guarding pointer.
 */
#include "Integrator/AboutDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "Integrator/core/ControlCenter.h"
#include "classlib/base/Routines.h"
#include "classlib/gui/CreateNamedFont.h"

AboutDialog::AboutDialog(QWidget* parent) : QDialog(parent) {
    setObjectName("IDD_ABOUT");
    setWindowTitle("About Kolvane Control Center");
    setModal(false);
    // After closing, the dialog is deleted, so any QPointer to it becomes null.
    setAttribute(Qt::WA_DeleteOnClose);

    auto* name = new QLabel("Kolvane", this);
    name->setFont(CreateNamedFont("Arial", 20));
    auto* subtitle = new QLabel("Kolvane Control Center", this);
    auto* versionLabel = new QLabel("Version:", this);
    Version_ = new QLineEdit(ControlCenter::VERSION, this);
    Version_->setObjectName("1007");
    Version_->setReadOnly(true);
    auto* ok = new QPushButton("OK", this);
    ok->setObjectName("IDOK");
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, [this] {
        WriteLog("Got the idok\n");
        close();
    });

    // The row layouts have no parent until they are added to the top layout, which then owns them.
    auto* version = new QHBoxLayout;
    version->addWidget(versionLabel);
    version->addWidget(Version_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(name);
    layout->addWidget(subtitle);
    layout->addLayout(version);
    layout->addLayout(buttons);
}
