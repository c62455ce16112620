#include <gtest/gtest.h>
#include <QApplication>
#include <cstdlib>

#include "tests/support/ScriptedPictureSize.h"

// GUI tests share one QApplication on the offscreen platform.
int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    // "Save Picture..." keeps the window's size unless a test answers otherwise.
    ScriptedPictureSize keepSize;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
