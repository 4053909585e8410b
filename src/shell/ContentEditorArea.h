#pragma once
// Where a content editor's result goes: the area's folder, the size of its interior and its slot
// image on the layout canvas, into which the editor copies page 1 (or frame 1) as it changes.

#include "model/AppState.h"

#include <QImage>
#include <QSize>
#include <QString>

#include <filesystem>

class QLabel;

namespace brixel::shell {

struct ContentEditorArea {
    std::filesystem::path folder;
    int p = 0, a = 0;
    int slot = 0;   // slot code of the area's image
    int border = 0; // the area's own border width b
    QSize inner;    // W x H
    bool twoColour = true;

    // The selected area of the current programme.
    static ContentEditorArea current(const AppState& state, const std::filesystem::path& home);
    bool valid() const { return slot > 0 && inner.width() > 0 && inner.height() > 0; }

    // Fills the area's interior on its slot image olive and copies `page` into it at (b, b).
    void show(AppState& state, const QImage& page, QRgb background) const;
};

// A picture shown in a label, magnified by whole steps so small LED pages stay readable.
void showMagnified(QLabel& label, const QImage& image, int maxWidth = 480);

// "屏幕数：" followed by the page count.
QString pageCountText(int pages);

} // namespace brixel::shell
