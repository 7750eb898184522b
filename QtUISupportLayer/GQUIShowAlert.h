#pragma once
#include <QPixmap>

class GString;

// An alert of up to four buttons with the caller's captions, in a Qt message
// box over the host's wrapper, centred on the cursor's screen and run between
// the host's modal hooks. Yes is always there and is the default; No (the
// escape button), the other button (QMessageBox::YesToAll) and Cancel only
// with a caption. Icon kinds: 1 critical, 2 warning, 3 information, 4 the
// given pixmap, any other none. The answer: 1 Yes, 2 No, 3 the other button,
// 4 Cancel, 0 anything else.
int GQUIShowAlert(const GString& title, const GString& text, int iconKind,
                  const GString& yesCaption, const GString& noCaption,
                  const GString& otherCaption, const GString& cancelCaption,
                  const QPixmap& pixmap);
int GQUIShowAlert(const GString& title, const GString& text, int iconKind,
                  const GString& yesCaption, const GString& noCaption,
                  const GString& otherCaption, const GString& cancelCaption);
// Icon kind 4 with the image of the artwork file named imageName.
int GQUIShowAlert(const GString& title, const GString& text, const GString& imageName,
                  const GString& yesCaption, const GString& noCaption,
                  const GString& otherCaption, const GString& cancelCaption);
