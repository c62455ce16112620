#pragma once
#include <string>

// What the builder's window offers its controller: the dialog's boxes, the display and the
// program's end. Every call comes on the window thread.
class BuilderWindowView {
  public:
    virtual ~BuilderWindowView() = default;
    virtual void SetTitle(const std::string& title) = 0;
    // Static texts and edit boxes by control id (Start Col, End Col, Name, Field, Desc, File).
    virtual void SetText(int id, const std::string& text) = 0;
    virtual std::string Text(int id) const = 0;
    // The type list's selection, -1 when none.
    virtual void SetTypeSelection(int type) = 0;
    virtual int TypeSelection() const = 0;
    virtual void SetChecked(int id, bool checked) = 0;
    virtual void SetEnabled(int id, bool enabled) = 0;
    // The horizontal scroll bar under the display: range 0..maximum, page, position.
    virtual void SetScrollBar(int maximum, int page, int position) = 0;
    // The display is drawn again from the controller's scene.
    virtual void Redraw() = 0;
    virtual void SetCrossCursor(bool cross) = 0;
    // The keyboard focus goes back to the main window after every dialog command.
    virtual void FocusMain() = 0;
    // Ends the message loop with this exit code.
    virtual void Quit(int code) = 0;
};
