/*
 * Holds the variable dialog's control table and turns its dialog-unit rectangles into pixels.
 * Controls builds the table once; Find searches it by id, and Rect scales one control through the
 * X and Y conversions.
 */
#include "ClassBuilder/core/DialogLayout.h"

PixelRect DialogLayout::Rect(const DialogControl& c) const {
    // Size is taken as the converted far edge minus the converted near edge, so adjacent controls
    // meet after rounding. With BaseX 7, a control at unit 2 that is one unit wide gets X(3) -
    // X(2) = 5 - 4 = 1 pixel, where X(1) would give 2. It then ends exactly where a control at
    // unit 3 begins.
    return {X(c.X), Y(c.Y), X(c.X + c.Width) - X(c.X), Y(c.Y + c.Height) - Y(c.Y)};
}

// The table is built on the first call and kept for the program's life, so pointers that Find
// returns stay valid.
const std::vector<DialogControl>& DialogLayout::Controls() {
    // The sample display takes the band from 80 pixels above the bottom up by 180 pixels, so
    // the controls keep to the upper 130 units.
    static const std::vector<DialogControl> controls = {
        {0, ControlKind::Group, "Variable Properties", 7, 4, 262, 124},
        {0, ControlKind::Group, "File Attributes", 276, 4, 134, 124},
        {0, ControlKind::Group, "Delimited Lines", 283, 46, 120, 40},
        {0, ControlKind::Label, "Start Col:", 14, 18, 34, 10},
        {ID_START_COL, ControlKind::Text, "", 50, 18, 40, 10},
        {0, ControlKind::Label, "End Col:", 100, 18, 32, 10},
        {ID_END_COL, ControlKind::Text, "", 134, 18, 40, 10},
        {0, ControlKind::Label, "Type:", 14, 34, 34, 10},
        {ID_TYPE, ControlKind::DropDown, "", 50, 32, 80, 60},
        {0, ControlKind::Label, "Name:", 14, 50, 34, 10},
        {ID_NAME, ControlKind::Edit, "", 50, 48, 212, 12},
        {0, ControlKind::Label, "Desc:", 14, 66, 34, 10},
        {ID_DESCRIPTION, ControlKind::Edit, "", 50, 64, 212, 12},
        {0, ControlKind::Label, "Field:", 14, 82, 34, 10},
        {ID_FIELD, ControlKind::Edit, "", 50, 80, 212, 12},
        {ID_DELETE_VARIABLE, ControlKind::DefaultButton, "Delete Variable", 14, 102, 60, 14},
        {ID_ADD_VARIABLE, ControlKind::Button, "Add Variable", 80, 102, 60, 14},
        {ID_PREVIOUS, ControlKind::Button, "Previous", 150, 102, 52, 14},
        {ID_NEXT, ControlKind::Button, "Next", 208, 102, 52, 14},
        {ID_FIRST_LINE_NAMES, ControlKind::CheckBox,
         "First Line Contains Column Names                  ", 283, 16, 124, 10},
        {ID_DELIMITED, ControlKind::CheckBox, "Delimited", 283, 31, 60, 10},
        {ID_TAB, ControlKind::CheckBox, "Tab", 289, 58, 30, 10},
        {ID_COMMA, ControlKind::CheckBox, "Comma", 321, 58, 40, 10},
        {ID_SPACE, ControlKind::CheckBox, "Space", 363, 58, 36, 10},
        {ID_SEMICOLON, ControlKind::CheckBox, "Semicolon", 289, 71, 56, 10},
        {ID_QUOTED_FIELDS, ControlKind::CheckBox, "Quoted fields (RFC 4180)", 283, 92, 120, 10},
        {0, ControlKind::Label, "File:", 7, 284, 20, 10},
        {ID_FILE, ControlKind::Edit, "", 30, 282, 380, 12},
    };
    return controls;
}

const DialogControl* DialogLayout::Find(int id) {
    // Labels and group boxes all carry id 0, so Find(0) returns the first group box, "Variable
    // Properties". An id that is not in the table gives nullptr.
    for (const DialogControl& c : Controls()) {
        if (c.Id == id)
            return &c;
    }
    return nullptr;
}
