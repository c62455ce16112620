/*
 * Pure integer arithmetic for the main window's layout: a 600 by 650 client area puts the
 * 150-pixel picture at (225, 250) and sizes the results grid 595 by 640.
 */
#include "Visualizer/core/VisLayout.h"

VisLayout::Point VisLayout::PictureOrigin(int clientWidth, int clientHeight) {
    return {clientWidth / 2 - PICTURE_SIZE / 2, clientHeight / 2 - PICTURE_SIZE / 2};
}

VisLayout::Point VisLayout::LabelOrigin(Point picture, int labelWidth) {
    return {picture.X + PICTURE_SIZE / 2 - labelWidth / 2, picture.Y + PICTURE_SIZE + 10};
}

VisLayout::Size VisLayout::ResultsSize(int clientWidth, int clientHeight) {
    return {clientWidth - 5, clientHeight - 10};
}

bool VisLayout::ResizesResults(int clientWidth, int clientHeight, bool minimised) {
    return !minimised && clientWidth >= 100 && clientHeight >= 100;
}
