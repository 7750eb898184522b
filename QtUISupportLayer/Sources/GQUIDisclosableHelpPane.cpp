/*
 * A pane with a top row, holding a show/hide help button and any extra layouts, above a read-only
 * help text field of fixed height. The field is visible only while the pane is disclosed. The
 * field is registered with GQUIHelpHandler under the parent widget, and unregistered under that
 * same parent in the destructor. ApplyDisclosed brings the field's visibility and the button text
 * into line with mDisclosed. It also resizes a set window, when there is one, and emits
 * ShowHelpPressed. Both SetDisclosed and the button click go through ApplyDisclosed.
 */
#include "GQUIDisclosableHelpPane.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

#include "GQStringSupport.h"
#include "GQUIHelpHandler.h"

namespace {
constexpr int32_t cShowHelpText = 11010050;
constexpr int32_t cHideHelpText = 11010051;
}  // namespace

GQUIDisclosableHelpPane::GQUIDisclosableHelpPane(QWidget* parent, QLayout* extraLayout)
    : QWidget(parent),
      mDisclosed(false),
      mToggleButton(new QPushButton(GQStringSupport::StringIDToQString(cShowHelpText))),
      mHelpField(new QTextEdit),
      mTopRow(new QHBoxLayout),
      mResizeWindow(nullptr)
{
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addWidget(mToggleButton);
    mTopRow->addLayout(buttonRow, 0);
    mTopRow->addStretch(0);
    if (extraLayout)
        mTopRow->addLayout(extraLayout, 0);

    mHelpField->setReadOnly(true);
    // The field's height is pinned to cHelpHeight, so opening the pane always adds the same
    // height.
    mHelpField->resize(mHelpField->width(), cHelpHeight);
    mHelpField->setFixedHeight(cHelpHeight);
    mHelpField->hide();
    // Registration is keyed by parentWidget(). Unregistering in the destructor uses the same key,
    // so the pane must keep its parent.
    GQUIHelpHandler::RegisterHelpPane(parentWidget(), mHelpField);

    auto* layout = new QVBoxLayout;
    layout->addLayout(mTopRow, 0);
    layout->addStretch(0);
    layout->addWidget(mHelpField, 1);
    setLayout(layout);

    // This first call runs before anything is connected and before any window is set, so it only
    // sets the field and the button text.
    ApplyDisclosed();
    connect(mToggleButton, &QAbstractButton::clicked, this,
            &GQUIDisclosableHelpPane::ToggleDisclosed);
}

GQUIDisclosableHelpPane::~GQUIDisclosableHelpPane()
{
    GQUIHelpHandler::UnregisterHelpPane(parentWidget());
}

void GQUIDisclosableHelpPane::SetDisclosed(bool disclosed)
{
    // SetDisclosed does nothing when the state is unchanged. ToggleDisclosed always applies, and
    // so always resizes and emits.
    if (disclosed == mDisclosed)
        return;
    mDisclosed = disclosed;
    ApplyDisclosed();
}

void GQUIDisclosableHelpPane::ToggleDisclosed()
{
    mDisclosed = !mDisclosed;
    ApplyDisclosed();
}

void GQUIDisclosableHelpPane::AddToTopRow(QLayout* layout)
{
    // Each added layout goes after the stretch, at the right end of the top row.
    mTopRow->addLayout(layout, 0);
    updateGeometry();
}

void GQUIDisclosableHelpPane::ApplyDisclosed()
{
    mHelpField->setVisible(mDisclosed);
    mToggleButton->setText(
        GQStringSupport::StringIDToQString(mDisclosed ? cHideHelpText : cShowHelpText));
    ResizeWindow();
    updateGeometry();
    emit ShowHelpPressed();
}

void GQUIDisclosableHelpPane::ResizeWindow()
{
    // Without a window to resize, disclosing only changes the pane.
    if (!mResizeWindow)
        return;
    const QSize size = mResizeWindow->size();
    const QSize minimum = mResizeWindow->minimumSize();
    // Growing raises the size before the minimum, and shrinking lowers the minimum before the
    // size, so the size never falls below the minimum. For example, with growth g, a window 300
    // high with minimum 200 becomes 300 + g with minimum 200 + g.
    if (mDisclosed) {
        mResizeWindow->resize(size.width(), size.height() + cWindowGrowth);
        mResizeWindow->setMinimumSize(minimum.width(), minimum.height() + cWindowGrowth);
    } else {
        mResizeWindow->setMinimumSize(minimum.width(), minimum.height() - cWindowGrowth);
        mResizeWindow->resize(size.width(), size.height() - cWindowGrowth);
    }
}
