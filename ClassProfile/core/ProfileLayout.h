#pragma once
#include <string>
#include <vector>

// Where the controls of the explorer's windows lie and what they say: the profile screen
// "PROFILECTL" (laid out in dialog units and converted here), the "Variable Filter" window and
// the "Character Strings" window (laid out in pixels). The widgets only place what this says.
namespace ProfileControls {
// Menu "PROFILE_MENU".
constexpr int OPEN_FILE = 40009;
constexpr int UPDATE_FILE = 40019;
constexpr int EXIT = 1038;
constexpr int RESCAN_FILE = 40010;
constexpr int SCATTER_PLOT = 40021;
constexpr int FREQUENCY_PLOT = 40011;
constexpr int HELP = 40016;

// "PROFILECTL".
constexpr int FILE_NAME = 1095;
constexpr int COMMENTS = 1086;
constexpr int REC_COUNT = 1137;
constexpr int PROCESS_ID = 1138;
constexpr int REFERENCE = 1143;
constexpr int NAME = 1023;
constexpr int TYPE = 1047;
constexpr int DESCRIPTION = 1041;
constexpr int MISSING = 1123;
constexpr int INVALID = 1122;
constexpr int BASE_STD_DEV = 1019;
constexpr int ADJ_STD_DEV = 1134;
constexpr int BASE_MEAN = 1022;
constexpr int ADJ_MEAN = 1135;
constexpr int BASE_VARIANCE = 1024;
constexpr int ADJ_VARIANCE = 1136;
constexpr int BASE_MAXIMUM = 1020;
constexpr int ADJ_MAXIMUM = 1139;
constexpr int BASE_MINIMUM = 1021;
constexpr int ADJ_MINIMUM = 1140;
constexpr int MINING_VARIABLE = 1142;
constexpr int SUBSTITUTED = 1129;
constexpr int SUBSTITUTED_PERCENT = 1130;
constexpr int DELETED = 1133;
constexpr int DELETED_PERCENT = 1131;
constexpr int RESCAN = 1132;
constexpr int PREVIOUS = 1028;
constexpr int NEXT = 1027;
constexpr int VARIABLE_LIST = 1040;

// "FILTER".
constexpr int GREATER_THAN = 1114;
constexpr int ABOVE_LIMIT = 1111;
constexpr int LESS_THAN = 1113;
constexpr int BELOW_LIMIT = 1108;
constexpr int USE_MEAN = 1117;
constexpr int DELETE_RECORD = 1118;

// "CHARSTRINGS" (its count box shares 1136 with the adjusted variance of PROFILECTL).
constexpr int VARIATIONS = 1136;
constexpr int STRINGS_LIST = 1055;
}  // namespace ProfileControls

struct ControlRect {
    int X = 0, Y = 0, W = 0, H = 0;
    bool Contains(int x, int y) const { return x >= X && y >= Y && x < X + W && y < Y + H; }
    bool operator==(const ControlRect&) const = default;
};

enum class ControlKind { Group, Label, Value, Edit, Combo, Button, List, Check, Radio };

struct ControlEntry {
    int Id = 0;  // 0 for groups and labels
    ControlKind Kind = ControlKind::Label;
    std::string Caption;         // shown text (groups, labels, buttons, check boxes)
    std::string AccessibleName;  // what assistive tools announce; the caption where there is one
    ControlRect Rect;            // pixels, in the window's client area
};

class ProfileLayout {
  public:
    // PROFILECTL is 478 x 356 dialog units; a dialog unit is a quarter of the dialog font's
    // average character width (6 px) across and an eighth of its height (13 px) down.
    static constexpr int DIALOG_WIDTH_UNITS = 478;
    static constexpr int DIALOG_HEIGHT_UNITS = 356;
    static int UnitsToX(int units) { return (units * 6 + 2) / 4; }
    static int UnitsToY(int units) { return (units * 13 + 4) / 8; }

    // Client sizes in pixels.
    static int ScreenWidth() { return UnitsToX(DIALOG_WIDTH_UNITS); }
    static int ScreenHeight() { return UnitsToY(DIALOG_HEIGHT_UNITS); }
    static constexpr int FILTER_WIDTH = 260;
    static constexpr int FILTER_HEIGHT = 196;
    static constexpr int STRINGS_WIDTH = 260;
    static constexpr int STRINGS_HEIGHT = 320;
    // The side windows stand this far right of the main window, level with its top.
    static constexpr int SIDE_GAP = 10;
    static constexpr int MAIN_X = 50;
    static constexpr int MAIN_Y = 50;

    static const std::vector<ControlEntry>& Screen();
    static const std::vector<ControlEntry>& Filter();
    static const std::vector<ControlEntry>& Strings();
    // The control of that number in one of the tables, or null.
    static const ControlEntry* Find(const std::vector<ControlEntry>& table, int id);

    // Tab stops of the variable list (75 and a further 60 dialog units), in pixels from the
    // item's left edge, and the x at which each tab-separated piece of an item starts.
    static std::vector<int> ListTabStops();
    static std::vector<int> PieceOffsets(const std::vector<int>& pieceWidths);
    // The list's font: "Courier New", 14 pixels high.
    static constexpr const char* LIST_FONT = "Courier New";
    static constexpr int LIST_FONT_HEIGHT = 14;
};
