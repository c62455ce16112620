#pragma once
#include <string>
#include <vector>

// The variable dialog's controls in dialog units and their conversion to pixels. A dialog
// unit is a quarter of the dialog font's average character width across and an eighth of its
// height down, so the dialog keeps its proportions whatever face the system gives for
// "MS Sans Serif".
enum class ControlKind { Text, Label, DropDown, Edit, DefaultButton, Button, CheckBox, Group };

struct DialogControl {
    int Id;  // 0 for labels and group boxes
    ControlKind Kind;
    const char* Caption;
    int X, Y, Width, Height;  // dialog units
};

struct PixelRect {
    int X, Y, Width, Height;
    bool operator==(const PixelRect&) const = default;
};

class DialogLayout {
  public:
    static constexpr int WIDTH_UNITS = 417;
    static constexpr int HEIGHT_UNITS = 308;

    // Base units of the dialog font: average width of "A".."Z""a".."z" rounded, and height.
    DialogLayout(int baseX, int baseY) : BaseX_(baseX), BaseY_(baseY) {}
    static int AverageWidth(int widthOfAlphabet) { return (widthOfAlphabet / 26 + 1) / 2; }

    int X(int units) const { return (units * BaseX_ + 2) / 4; }
    int Y(int units) const { return (units * BaseY_ + 4) / 8; }
    PixelRect Rect(const DialogControl& c) const;
    int Width() const { return X(WIDTH_UNITS); }
    int Height() const { return Y(HEIGHT_UNITS); }

    // Every control, group boxes first so the controls lie over them.
    static const std::vector<DialogControl>& Controls();
    static const DialogControl* Find(int id);

  private:
    int BaseX_;
    int BaseY_;
};

// Control ids of the dialog.
constexpr int ID_START_COL = 1002;
constexpr int ID_END_COL = 1003;
constexpr int ID_TYPE = 1006;
constexpr int ID_DELETE_VARIABLE = 1007;
constexpr int ID_ADD_VARIABLE = 1008;
constexpr int ID_NAME = 1010;
constexpr int ID_FIELD = 1011;
constexpr int ID_DESCRIPTION = 1012;
constexpr int ID_NEXT = 1013;
constexpr int ID_PREVIOUS = 1014;
constexpr int ID_FIRST_LINE_NAMES = 1015;
constexpr int ID_DELIMITED = 1016;
constexpr int ID_TAB = 1017;
constexpr int ID_COMMA = 1018;
constexpr int ID_SPACE = 1019;
constexpr int ID_FILE = 1020;
constexpr int ID_SEMICOLON = 1021;
constexpr int ID_QUOTED_FIELDS = 1022;

// The type list in its order: positions are the layout's type codes.
inline constexpr const char* TYPE_CAPTIONS[] = {"Integer", "Character", "Decimal", "Skip"};
