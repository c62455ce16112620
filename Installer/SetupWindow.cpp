/*
 * Builds the installer's fixed-size window as four full-size pages stacked on one another, and
 * ShowPage shows one of them at a time. Each button forwards its command number to
 * Installer::HandleCommand. Buttons and pages are kept in maps by number, which Button and Page
 * look up. The constructor builds every page before Installer::Attach, so all the widgets exist
 * once the installer holds the window. Exit records the exit code and hides the window; closeEvent
 * sends a close through Exit unless a code has already been recorded.
 */
#include "Installer/SetupWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QThread>

#include "Installer/SetupArt.h"
#include "Installer/core/Installer.h"
#include "Installer/core/SetupTexts.h"
#include "classlib/gui/CreateNamedFont.h"

const QColor SetupWindow::BACKGROUND(207, 196, 154);

namespace {

constexpr int SMALL_BUTTON = 20;
constexpr int LABEL_WIDTH = 135;
// This equals QtFolderChooser::MAX_PATH_LENGTH, so any path that the chooser accepts fits in the
// directory box.
constexpr int DIRECTORY_BOX_LENGTH = 499;

}  // namespace

SetupWindow::SetupWindow(Installer& installer, QWidget* parent)
    : QWidget(parent), Installer_(installer) {
    setObjectName(SetupTexts::PROGRAM_CLASS);
    setWindowTitle(SetupTexts::WINDOW_TITLE);
    setWindowIcon(SetupArt::ProgramIcon());
    setFixedSize(WIDTH, HEIGHT);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, BACKGROUND);
    palette.setColor(QPalette::WindowText, Qt::black);
    setPalette(palette);
    // Without this, the palette's window colour would not be painted. The pages are plain child
    // widgets, so this background shows through them.
    setAutoFillBackground(true);
    setFont(CreateNamedFont("Arial", BODY_HEIGHT));

    BuildWelcome();
    BuildLicense();
    BuildDirectory();
    BuildFinished();
    Installer_.Attach(*this);
}

QWidget* SetupWindow::AddPage(int page) {
    // Each page belongs to the window, spans all of it and stays hidden until ShowPage picks its
    // number.
    auto* w = new QWidget(this);
    w->setGeometry(0, 0, WIDTH, HEIGHT);
    w->hide();
    Pages_[page] = w;
    return w;
}

QAbstractButton* SetupWindow::AddButton(QWidget* page, int command, const QString& caption,
                                        QRect place) {
    // A button no wider than SMALL_BUTTON gets no caption, so the welcome page's 20 × 20 buttons
    // rely on the label beside them. The accessible name keeps the caption either way.
    auto* b = new QPushButton(place.width() > SMALL_BUTTON ? caption : QString(), page);
    b->setGeometry(place);
    b->setAccessibleName(caption);
    b->setFocusPolicy(Qt::StrongFocus);
    // The lambda captures the command number, so every click forwards that number. Because the
    // connection's context is this window, it ends when the window does.
    connect(b, &QPushButton::clicked, this, [this, command] { Installer_.HandleCommand(command); });
    // One entry per command: adding a second button with the same command replaces the first in
    // the lookup.
    Buttons_[command] = b;
    return b;
}

QLabel* SetupWindow::AddText(QWidget* page, const QString& text, QPoint at, int fontHeight,
                             int width) {
    auto* label = new QLabel(text, page);
    label->setFont(CreateNamedFont("Arial", fontHeight));
    label->setAccessibleName(text);
    const QSize hint = label->sizeHint();
    // A positive width makes the label wrap, with its height taken from heightForWidth; otherwise
    // the label takes its natural size hint.
    if (width > 0) {
        label->setWordWrap(true);
        label->setGeometry(at.x(), at.y(), width, label->heightForWidth(width));
    } else {
        label->setGeometry(QRect(at, hint));
    }
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

QLabel* SetupWindow::AddPicture(QWidget* page, const QString& name, QPoint at) {
    const QImage image = SetupArt::Picture(name);
    auto* label = new QLabel(page);
    label->setObjectName(name);
    label->setAccessibleName(name);
    label->setPixmap(QPixmap::fromImage(image));
    // The label is exactly the picture's size; an unknown name gives a zero-sized label.
    label->setGeometry(QRect(at, image.size()));
    return label;
}

void SetupWindow::BuildWelcome() {
    QWidget* page = AddPage(Installer::PAGE_WELCOME);
    const struct {
        int Command;
        const char* Caption;
        int Y;
    } rows[] = {{Installer::COMMAND_INSTALL, SetupTexts::INSTALL_LABEL, 60},
                {Installer::COMMAND_UNINSTALL, SetupTexts::UNINSTALL_LABEL, 100},
                {Installer::COMMAND_EXIT, SetupTexts::EXIT_LABEL, 140}};
    for (const auto& row : rows) {
        // Without a licence there is nothing to agree to: no install button and no label.
        if (row.Command == Installer::COMMAND_INSTALL && !Installer_.HasLicense())
            continue;
        QAbstractButton* b = AddButton(page, row.Command, row.Caption,
                                       QRect(180, row.Y, SMALL_BUTTON, SMALL_BUTTON));
        QLabel* label = AddText(page, row.Caption, QPoint(40, row.Y), BODY_HEIGHT);
        // Every label is widened to 135 pixels so that, starting at x 40, labels end at 175, just
        // left of the buttons at x 180.
        label->resize(LABEL_WIDTH, label->height());
        // The buddy ties the label to its captionless button, so the label's mnemonic, if any,
        // moves focus to that button.
        label->setBuddy(b);
    }
    AddText(page, SetupTexts::WELCOME, QPoint(40, 280), HEADING_HEIGHT, 520);
    AddPicture(page, "SEGMENTS", QPoint(300, 30));
}

void SetupWindow::BuildLicense() {
    QWidget* page = AddPage(Installer::PAGE_LICENSE);
    AddText(page, SetupTexts::LICENSE_HEADING, QPoint(240, 20), HEADING_HEIGHT);
    License_ = new QPlainTextEdit(page);
    License_->setGeometry(60, 55, 475, 270);
    License_->setReadOnly(true);
    License_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    License_->setFont(CreateNamedFont("Arial", BODY_HEIGHT));
    License_->setPlainText(QString::fromStdString(Installer_.License()));
    License_->setAccessibleName(SetupTexts::LICENSE_BOX);
    AddText(page, SetupTexts::LICENSE_QUESTION, QPoint(30, 365), BODY_HEIGHT);
    AddButton(page, Installer::COMMAND_AGREE, SetupTexts::AGREE, QRect(280, 360, 80, 30));
    AddButton(page, Installer::COMMAND_DECLINE, SetupTexts::DECLINE, QRect(380, 360, 80, 30));
}

void SetupWindow::BuildDirectory() {
    QWidget* page = AddPage(Installer::PAGE_DIRECTORY);
    AddText(page, SetupTexts::DIRECTORY_HEADING, QPoint(50, 40), HEADING_HEIGHT);
    int y = 100;
    // The lines are placed 20 pixels apart, starting at y 100.
    for (const char* line : SetupTexts::DIRECTORY_LINES) {
        AddText(page, line, QPoint(30, y), BODY_HEIGHT);
        y += 20;
    }
    AddText(page, SetupTexts::DIRECTORY_BELOW, QPoint(30, 245), BODY_HEIGHT);
    AddPicture(page, "COUNTS", QPoint(360, 25));
    Directory_ = new QLineEdit(page);
    Directory_->setGeometry(30, 285, 525, 30);
    Directory_->setMaxLength(DIRECTORY_BOX_LENGTH);
    Directory_->setAccessibleName(SetupTexts::DIRECTORY_BOX);
    AddButton(page, Installer::COMMAND_BROWSE, SetupTexts::BROWSE, QRect(60, 360, 100, 30));
    AddButton(page, Installer::COMMAND_OK, SetupTexts::OK, QRect(200, 360, 100, 30));
    AddButton(page, Installer::COMMAND_CANCEL, SetupTexts::CANCEL, QRect(340, 360, 100, 30));
}

void SetupWindow::BuildFinished() {
    QWidget* page = AddPage(Installer::PAGE_FINISHED);
    AddText(page, SetupTexts::FINISHED_LINES[0], QPoint(40, 60), HEADING_HEIGHT);
    AddText(page, SetupTexts::FINISHED_LINES[1], QPoint(40, 90), BODY_HEIGHT);
    AddText(page, SetupTexts::FINISHED_LINES[2], QPoint(270, 240), BODY_HEIGHT);
    AddPicture(page, "FREQUENCY", QPoint(300, 30));
    AddPicture(page, "CHARVAR", QPoint(50, 150));
    AddButton(page, Installer::COMMAND_DONE, SetupTexts::DONE, QRect(240, 360, 100, 30));
}

void SetupWindow::ShowPage(int page) {
    // Every page other than the requested one is hidden, so an unknown number hides them all.
    for (auto& [number, widget] : Pages_)
        widget->setVisible(number == page);
}

std::string SetupWindow::DirectoryText() const {
    return Directory_->text().toStdString();
}

void SetupWindow::SetDirectoryText(const std::string& text) {
    Directory_->setText(QString::fromStdString(text));
}

void SetupWindow::Exit(int code) {
    // The code is stored before hiding, so a later closeEvent sees a non-negative code and does
    // not call Exit a second time.
    ExitCode_ = code;
    hide();
    // Outside a running event loop (tests) exit() would end the next loop to start instead.
    if (QThread::currentThread()->loopLevel() > 0)
        QApplication::exit(code);
}

QAbstractButton* SetupWindow::Button(int command) const {
    auto it = Buttons_.find(command);
    // Gives nullptr for a command that has no button, such as install when there is no licence.
    return it == Buttons_.end() ? nullptr : it->second;
}

QWidget* SetupWindow::Page(int page) const {
    auto it = Pages_.find(page);
    return it == Pages_.end() ? nullptr : it->second;
}

void SetupWindow::closeEvent(QCloseEvent* e) {
    // Closing the window is one more exit of the installer, with the same code.
    if (ExitCode_ < 0)
        Exit(Installer::EXIT_CODE);
    // The close is always accepted, so the window closes whichever branch ran.
    e->accept();
}
