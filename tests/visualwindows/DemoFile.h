#pragma once
// The demo visualization file as the windows' tests open it, and where they leave pictures of
// the windows for people to look at.
#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QString>
#include <memory>

#include "classlib/base/ColorTables.h"
#include "classlib/visual/ClusterStudy.h"
#include "classlib/visual/VisFile.h"

struct DemoFile {
    DemoFile() {
        EXPECT_EQ(File.Read(KOLVANE_SOURCE_DIR "/data/demo.bvf"), 0);
        CreateClusterColors(std::max(File.Clusters->GetSegmentCount(), 1));
        Study = ClusterStudy::Build(File);
    }
    VisFile File;
    std::unique_ptr<VisStudy> Study;
};

// build/screenshots/<name>.png, for a person to look at; the tests check pixels themselves.
inline void KeepPicture(const QImage& picture, const QString& name) {
    const QString dir = QString(KOLVANE_BINARY_DIR) + "/screenshots";
    QDir().mkpath(dir);
    EXPECT_TRUE(picture.save(dir + "/" + name + ".png", "PNG"));
}

inline QColor Rgb(int r, int g, int b) {
    return QColor(r, g, b);
}

// Runs the deleteLater calls of closed windows.
inline void DeletePosted() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
