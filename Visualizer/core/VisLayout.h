#pragma once

// Where the visualizer's main window puts its parts, in client-area pixels.
class VisLayout {
  public:
    struct Point {
        int X = 0;
        int Y = 0;
    };
    struct Size {
        int Width = 0;
        int Height = 0;
    };
    static constexpr int PICTURE_SIZE = 150;
    static constexpr const char* PICTURE_LABEL = "Open File";

    // The picture button's top left: centred in the client area.
    static Point PictureOrigin(int clientWidth, int clientHeight);
    // The label's top left, centred 10 pixels under the button.
    static Point LabelOrigin(Point picture, int labelWidth);
    // The results grid fills the client area less 5 in width and 10 in height.
    static Size ResultsSize(int clientWidth, int clientHeight);
    // Smaller sizes (and minimising) leave the results grid as it was.
    static bool ResizesResults(int clientWidth, int clientHeight, bool minimised);
};
