/*
 * Drives the program through its own widgets from a block of script lines. Arm reads this
 * program's block from the file named by the variable and writes the remaining blocks back. It
 * then sends messages, questions and file choices to the script's own objects and starts Step.
 * Step chains zero-delay timers, and once the queue has settled and Busy reports no job, it hands
 * the next line to RunLine. RunLine dispatches by verb to helpers that find a control by
 * accessible name and act on it. All state sits in the one static Run; Finish clears Active and
 * releases the WhenDone callbacks, and every error goes through Fail, which ends the process.
 */
#include "classlib/gui/CommandScript.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QSaveFile>
#include <QSpinBox>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <deque>
#include <mutex>
#include <vector>

#include "classlib/base/FileChooser.h"
#include "classlib/base/UserMessages.h"

namespace {

// Zero timers run once the events queued before them are handled; a few rounds let posted
// commands and the paints they cause settle before the next line.
constexpr int IDLE_ROUNDS = 3;
// How often a running job is looked at again.
constexpr int BUSY_POLL_MS = 10;

// Questions and notes go to standard error; may be called from a job's thread.
class ScriptMessages : public UserMessages {
  public:
    void ShowMessage(const std::string& text, const std::string& caption) override {
        std::lock_guard<std::mutex> lock(Mutex_);
        Write(caption, text);
    }
    // Takes the oldest queued answer, and with none queued every question gets Yes. The offered
    // buttons are ignored, so a queued answer is returned even if the question did not offer it.
    Answer Ask(const std::string& text, const std::string& caption, AskButtons) override {
        std::lock_guard<std::mutex> lock(Mutex_);
        Write(caption, text);
        if (Answers_.empty())
            return Answer::Yes;
        const Answer answer = Answers_.front();
        Answers_.pop_front();
        return answer;
    }
    void Queue(Answer answer) {
        std::lock_guard<std::mutex> lock(Mutex_);
        Answers_.push_back(answer);
    }
    // Substring search over every text shown so far, messages and questions alike, so expect
    // passes on a fragment of any earlier one.
    bool Seen(const std::string& part) {
        std::lock_guard<std::mutex> lock(Mutex_);
        for (const std::string& text : Shown_) {
            if (text.find(part) != std::string::npos)
                return true;
        }
        return false;
    }
    std::string Program;

  private:
    // Shown_ keeps every text for Seen; callers hold Mutex_, so lines from a job's thread and the
    // window thread don't interleave.
    void Write(const std::string& caption, const std::string& text) {
        std::fprintf(stderr, "%s: %s: %s\n", Program.c_str(), caption.c_str(), text.c_str());
        std::fflush(stderr);
        Shown_.push_back(text);
    }
    std::mutex Mutex_;
    std::deque<Answer> Answers_;
    std::vector<std::string> Shown_;
};

class ScriptChooser : public FileChooser {
  public:
    // Each call uses up one queued answer. A non-empty answer replaces path and returns 1; an
    // empty answer or an empty queue returns 0 and leaves path untouched.
    int SelectFile(const std::string&, std::string& path, const std::string&) override {
        if (Answers.empty())
            return 0;
        const std::string answer = Answers.front();
        Answers.pop_front();
        if (!answer.empty())
            path = answer;
        return answer.empty() ? 0 : 1;
    }
    std::deque<std::string> Answers;  // an empty answer cancels
};

// The single run's state. Next indexes Lines, and Active is true from Arm until Finish. Waiting
// pairs each WhenDone callback with its context; the QPointer turns null when the context is
// destroyed.
struct Run {
    QPointer<QWidget> Window;
    QString Program;
    std::function<bool()> Busy;
    QStringList Lines;
    int Next = 0;
    bool Active = false;
    std::vector<std::pair<QPointer<QObject>, std::function<void()>>> Waiting;
    ScriptMessages Messages;
    ScriptChooser Chooser;
};

// A function-local static, so Messages and Chooser keep one address for the whole process once
// handed out by Arm.
Run& State() {
    static Run run;
    return run;
}

// _Exit skips destructors and atexit handlers and need not flush streams, so stderr is flushed by
// hand first.
[[noreturn]] void Fail(const QString& why) {
    std::fprintf(stderr, "%s: script: %s\n", State().Program.toLocal8Bit().constData(),
                 why.toLocal8Bit().constData());
    std::fflush(stderr);
    std::_Exit(CommandScript::EXIT_FAILED);
}

// Removes mnemonic marks, so "&Save Picture..." compares equal to "Save Picture...".
QString Plain(QString caption) {
    return caption.remove('&');
}

using Fits = bool (*)(QWidget*);

bool TakesText(QWidget* w) {
    return qobject_cast<QLineEdit*>(w) || qobject_cast<QSpinBox*>(w);
}
bool IsList(QWidget* w) {
    return qobject_cast<QListWidget*>(w) || qobject_cast<QComboBox*>(w);
}
bool IsCheckBox(QWidget* w) {
    auto* button = qobject_cast<QAbstractButton*>(w);
    return button && button->isCheckable();
}
// Buttons count at once; any other widget counts when its accessibility interface lists the press
// action.
bool Pressable(QWidget* w) {
    if (qobject_cast<QAbstractButton*>(w))
        return true;
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
    QAccessibleActionInterface* actions = a ? a->actionInterface() : nullptr;
    return actions && actions->actionNames().contains(QAccessibleActionInterface::pressAction());
}

// The visible control of that kind with that accessible name (a label and its field share the
// name): in the modal dialog when one is open, else in any open window.
QWidget* FindControl(const QString& name, Fits fits) {
    QList<QWidget*> roots;
    if (QWidget* modal = QApplication::activeModalWidget())
        roots << modal;
    // The modal dialog is searched first, so its controls win over same-named ones in other
    // windows. It is also a top-level widget and may be searched again, which only repeats a miss.
    roots << QApplication::topLevelWidgets();
    for (QWidget* root : roots) {
        if (!root->isVisible())
            continue;
        // The root is a candidate too, so a window can be found by its own accessible name; among
        // equal names the first in findChildren order wins.
        QList<QWidget*> candidates{root};
        candidates << root->findChildren<QWidget*>();
        for (QWidget* w : candidates) {
            if (w->isVisible() && w->accessibleName() == name && fits(w))
                return w;
        }
    }
    return nullptr;
}

QWidget* Control(const QString& name, Fits fits) {
    QWidget* w = FindControl(name, fits);
    // A missing control and a greyed one both end the run rather than skipping the line.
    if (!w)
        Fail("no control named \"" + name + "\"");
    if (!w->isEnabled())
        Fail("control \"" + name + "\" is greyed");
    return w;
}

void Press(const QString& name) {
    QWidget* w = Control(name, Pressable);
    // Buttons are clicked directly; any other widget goes through the accessibility press action
    // whose presence Pressable already checked.
    if (auto* button = qobject_cast<QAbstractButton*>(w)) {
        button->click();
        return;
    }
    QAccessible::queryAccessibleInterface(w)->actionInterface()->doAction(
        QAccessibleActionInterface::pressAction());
}

void Type(const QString& name, const QString& text) {
    QWidget* w = Control(name, TakesText);
    // setText does not emit textEdited or editingFinished, so both are emitted by hand for
    // handlers that react only to user edits.
    if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        edit->setText(text);
        emit edit->textEdited(text);
        emit edit->editingFinished();
    } else if (auto* spin = qobject_cast<QSpinBox*>(w)) {
        // A non-number becomes 0 through toInt, and setValue clamps it into the box's range.
        spin->setValue(text.toInt());
    }
}

void Check(const QString& name, bool on) {
    auto* button = qobject_cast<QAbstractButton*>(Control(name, IsCheckBox));
    // Clicking only on a change keeps check and uncheck idempotent while still firing the button's
    // click handlers.
    if (button->isChecked() != on)
        button->click();
}

void Pick(const QString& name, const QString& item) {
    QWidget* w = Control(name, IsList);
    if (auto* list = qobject_cast<QListWidget*>(w)) {
        for (int row = 0; row < list->count(); ++row) {
            // Marks before the name ("* " for a chosen variable) are not part of it.
            QString text = list->item(row)->text();
            // Leading marks are stripped, so row "* Height" matches item "Height".
            while (!text.isEmpty() && !text[0].isLetterOrNumber())
                text.remove(0, 1);
            // Prefix match, first row wins: item "Hei" selects the first row whose stripped text
            // starts with "Hei".
            if (text.startsWith(item)) {
                list->setCurrentRow(row);
                return;
            }
        }
    } else if (auto* box = qobject_cast<QComboBox*>(w)) {
        const int index = box->findText(item, Qt::MatchStartsWith);
        if (index >= 0) {
            box->setCurrentIndex(index);
            // setCurrentIndex does not emit activated, which is the signal for a user's choice, so
            // it is emitted by hand.
            emit box->activated(index);
            return;
        }
    }
    // Reached when no row or entry matched the item.
    Fail("\"" + name + "\" has no item \"" + item + "\"");
}

// The window whose menu holds the action: a popup menu is a window of its own, so the first
// widget above the action that is no menu decides.
QWidget* OwningWindow(QAction* action) {
    for (QObject* p = action->parent(); p; p = p->parent()) {
        auto* w = qobject_cast<QWidget*>(p);
        if (w && !qobject_cast<QMenu*>(w))
            return w->window();
    }
    return nullptr;
}

// Only the main window's own menus, not those of the windows it owns.
void Menu(const QString& caption) {
    Run& run = State();
    // findChildren also reaches actions belonging to windows the main window owns, so OwningWindow
    // filters them out. The first action matching both tests decides: if it is greyed the run
    // fails.
    for (QAction* action : run.Window->findChildren<QAction*>()) {
        if (Plain(action->text()) != caption || OwningWindow(action) != run.Window)
            continue;
        if (!action->isEnabled())
            Fail("menu command \"" + caption + "\" is greyed");
        action->trigger();
        return;
    }
    Fail("no menu command \"" + caption + "\"");
}

Answer AnswerNamed(const QString& word) {
    if (word == "yes")
        return Answer::Yes;
    if (word == "no")
        return Answer::No;
    if (word == "ok")
        return Answer::Ok;
    if (word == "cancel")
        return Answer::Cancel;
    // Fail never returns, so no value follows it.
    Fail("no answer \"" + word + "\"");
}

// "set <name> <text>": names hold blanks, so the name is the longest run of words that names a
// control; for the other verbs the whole rest is the name.
bool SplitNameAndValue(const QString& rest, Fits fits, QString& name, QString& value) {
    // Longest name first, always leaving at least one word as the value. For "Picture Width 640",
    // n=2 tries "Picture Width" with value "640", then n=1 tries "Picture". A single word never
    // splits.
    const QStringList words = rest.split(' ');
    for (int n = words.size() - 1; n >= 1; --n) {
        const QString candidate = words.mid(0, n).join(' ');
        if (FindControl(candidate, fits)) {
            name = candidate;
            value = words.mid(n).join(' ');
            return true;
        }
    }
    return false;
}

void RunLine(const QString& line) {
    Run& run = State();
    // The verb is everything before the first blank. The rest is trimmed, so a bare "choose"
    // queues an empty answer, which the chooser treats as cancel.
    const int blank = line.indexOf(' ');
    const QString verb = blank < 0 ? line : line.left(blank);
    const QString rest = blank < 0 ? QString() : line.mid(blank + 1).trimmed();
    QString name;
    QString value;
    if (verb == "choose") {
        // choose and answer only queue; they take effect when a later line opens a chooser or asks
        // a question.
        run.Chooser.Answers.push_back(rest.toStdString());
    } else if (verb == "answer") {
        run.Messages.Queue(AnswerNamed(rest));
    } else if (verb == "menu") {
        Menu(rest);
    } else if (verb == "press") {
        Press(rest);
    } else if (verb == "check" || verb == "uncheck") {
        Check(rest, verb == "check");
    } else if (verb == "set" || verb == "pick") {
        if (!SplitNameAndValue(rest, verb == "set" ? TakesText : IsList, name, value))
            Fail("no control named in \"" + line + "\"");
        if (verb == "set")
            Type(name, value);
        else
            Pick(name, value);
    } else if (verb == "expect") {
        // Only messages shown before this line count.
        if (!run.Messages.Seen(rest.toStdString()))
            Fail("no message said \"" + rest + "\"");
    } else {
        Fail("unknown line \"" + line + "\"");
    }
}

void Finish() {
    Run& run = State();
    run.Active = false;
    // Moving out empties run.Waiting; the clear makes the emptiness explicit instead of relying on
    // the moved-from state.
    auto waiting = std::move(run.Waiting);
    run.Waiting.clear();
    for (auto& [context, then] : waiting) {
        // A destroyed context leaves a null QPointer and its callback is dropped. The others run
        // from their own context's event loop.
        if (context)
            QTimer::singleShot(0, context.data(), then);
    }
}

void Step(int rounds) {
    // Each call schedules one zero timer and counts down, so with IDLE_ROUNDS = 3 a line runs on
    // the third timer, after posted events were delivered three times. While Busy reports a job,
    // the countdown restarts every BUSY_POLL_MS.
    QTimer::singleShot(0, qApp, [rounds] {
        QApplication::sendPostedEvents();
        Run& run = State();
        if (rounds > 1) {
            Step(rounds - 1);
            return;
        }
        if (run.Busy && run.Busy()) {
            QTimer::singleShot(BUSY_POLL_MS, qApp, [] { Step(IDLE_ROUNDS); });
            return;
        }
        // The run ends when the lines are used up or the window has been destroyed.
        if (run.Next >= run.Lines.size() || !run.Window) {
            Finish();
            return;
        }
        const QString line = run.Lines[run.Next++];
        // Scheduled first: a line that opens a modal dialog returns only when the dialog
        // closes, and the lines after it fill the dialog in.
        Step(IDLE_ROUNDS);
        RunLine(line);
    });
}

// The first block of text and the text without it; false when text has no block for program
// (error names the block found).
bool TakeBlock(const QString& text, const QString& program, QStringList& lines, QString& rest,
               QString& error) {
    // Skips blank and '#' lines up to the header, which must equal "[program]" after trimming. The
    // block's lines run up to the next line starting with '['. For program Kolvane and text
    // "[Kolvane]\nmenu Open\n[KvViewer]\npress OK", lines is {"menu Open"} and rest is
    // "[KvViewer]\npress OK".
    const QStringList all = text.split('\n');
    int i = 0;
    auto skip = [](const QString& s) { return s.trimmed().isEmpty() || s.trimmed()[0] == '#'; };
    while (i < all.size() && skip(all[i]))
        ++i;
    if (i == all.size()) {
        error = "no block left";
        return false;
    }
    const QString header = all[i].trimmed();
    if (header != "[" + program + "]") {
        error = "the next block is " + header;
        return false;
    }
    lines.clear();
    for (++i; i < all.size() && !all[i].trimmed().startsWith('['); ++i) {
        if (!skip(all[i]))
            lines << all[i].trimmed();
    }
    // rest starts at the next header, or is empty when this was the last block.
    rest = all.mid(i).join('\n');
    return true;
}

}  // namespace

bool CommandScript::Arm(QWidget* window, const QString& program, std::function<bool()> busy) {
    // With the variable unset or empty, or no window, nothing is read and no script runs.
    const QString path = qEnvironmentVariable(VARIABLE);
    if (path.isEmpty() || !window)
        return false;
    Run& run = State();
    run.Program = program;
    run.Messages.Program = program.toStdString();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        Fail("cannot read " + path);
    QString rest;
    QString error;
    if (!TakeBlock(QString::fromUtf8(file.readAll()), program, run.Lines, rest, error))
        Fail(error);
    file.close();
    // QSaveFile replaces the file only on commit, so no program reads a half-written script. The
    // block is removed before it runs, so the next program gets the next block even after a
    // failure.
    QSaveFile left(path);
    if (!left.open(QIODevice::WriteOnly) || left.write(rest.toUtf8()) < 0 || !left.commit())
        Fail("cannot write " + path);
    run.Window = window;
    run.Busy = std::move(busy);
    run.Next = 0;
    run.Active = true;
    SetMessages(&run.Messages);
    SetChooser(&run.Chooser);
    // The limit counts from Arm across all lines and job waits; Finish clears Active, so a
    // finished run never trips it.
    QTimer::singleShot(TIME_LIMIT_MS, qApp, [] {
        if (State().Active)
            Fail("still running after the time limit");
    });
    // Nothing runs until the event loop turns, because the first step is a timer.
    Step(IDLE_ROUNDS);
    return true;
}

void CommandScript::WhenDone(QObject* context, std::function<void()> then) {
    Run& run = State();
    // During a run the callback waits for Finish; otherwise it is scheduled at once on context's
    // event loop.
    if (run.Active)
        run.Waiting.emplace_back(context, std::move(then));
    else
        QTimer::singleShot(0, context, std::move(then));
}
