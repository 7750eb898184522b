#pragma once
#include <cstdint>

class QGridLayout;
class QToolButton;
class QWidget;

// The nine anchor buttons the position grids share: their place, images and
// position codes, in one order (top left, top, top right, left, centre,
// right, bottom left, bottom, bottom right).
namespace GQUIAnchorButtons {

constexpr int cCount = 9;

struct Anchor {
    int row;
    int column;
    const char* image;    // unchecked
    const char* checked;  // its highlighted twin
    int32_t code;
};

extern const Anchor cAnchors[cCount];

// A checkable image button of the anchor, borderless, no larger than its
// image.
QToolButton* MakeButton(const Anchor& anchor, QWidget* parent);

// The index of the anchor with that code, or -1.
int IndexOfCode(int32_t code);

}  // namespace GQUIAnchorButtons
