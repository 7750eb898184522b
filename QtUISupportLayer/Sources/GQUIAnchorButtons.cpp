#include "GQUIAnchorButtons.h"

#include <QIcon>
#include <QPixmap>
#include <QToolButton>

#include "GQUISupport.h"

namespace GQUIAnchorButtons {

const Anchor cAnchors[cCount] = {
    {0, 0, "ArtEditUI_AncTopLef.png", "ArtEditUI_AncTopLef_On.png", 2},
    {0, 1, "ArtEditUI_AncTop.png", "ArtEditUI_AncTop_On.png", 6},
    {0, 2, "ArtEditUI_AncTopRig.png", "ArtEditUI_AncTopRig_On.png", 4},
    {1, 0, "ArtEditUI_AncLef.png", "ArtEditUI_AncLef_On.png", 5},
    {1, 1, "ArtEditUI_AncCen.png", "ArtEditUI_AncCen_On.png", 0},
    {1, 2, "ArtEditUI_AncRig.png", "ArtEditUI_AncRig_On.png", 7},
    {2, 0, "ArtEditUI_AncBotLef.png", "ArtEditUI_AncBotLef_On.png", 1},
    {2, 1, "ArtEditUI_AncBot.png", "ArtEditUI_AncBot_On.png", 8},
    {2, 2, "ArtEditUI_AncBotRig.png", "ArtEditUI_AncBotRig_On.png", 3},
};

QToolButton* MakeButton(const Anchor& anchor, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setCheckable(true);
    button->setContentsMargins(0, 0, 0, 0);
    button->setStyleSheet(
        QStringLiteral("QToolButton { border:0;padding:0;spacing:0;margin:0; }"));
    QIcon icon = GQUISupport::LoadIcon(QString::fromLatin1(anchor.image));
    icon.addPixmap(QPixmap(GQUISupport::GetArtworkFilePath(QString::fromLatin1(anchor.checked))),
                   QIcon::Normal, QIcon::On);
    button->setIcon(icon);
    const QList<QSize> sizes = icon.availableSizes();
    if (!sizes.isEmpty())
        button->setMaximumSize(sizes.first());
    return button;
}

int IndexOfCode(int32_t code)
{
    for (int i = 0; i < cCount; ++i) {
        if (cAnchors[i].code == code)
            return i;
    }
    return -1;
}

}  // namespace GQUIAnchorButtons
