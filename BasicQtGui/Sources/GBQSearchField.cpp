/*
 * GBQSearchField is a fixed-height search box: a QLineEdit with a clear button laid over its right
 * end and a menu button over its left end. The menu holds the search history together with actions
 * the owner adds. While delayCommit is set, each text change restarts a 500 ms single-shot timer,
 * and only the timeout commits: the text enters the history and searchTextChanged is emitted.
 * setSearchText, which the clear button and history entries use, commits at once instead. Each
 * history rebuild replaces only the actions carrying the marker and puts them above the owner's
 * actions, with a separator in between.
 */
#include "GBQSearchField.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

#include "MagnifierGlyph.h"

namespace {

// Marks the menu's history actions so that the owner's actions, which may
// carry any data, are never taken for them.
const QVariant historyActionMarker(QStringLiteral("GBQSearchField.history-entry"));

bool isHistoryAction(const QAction* action)
{
    return action->data() == historyActionMarker;
}

bool MenuHasActions(const QMenu* menu)
{
    return menu && !menu->actions().isEmpty();
}

// The global point below the parent's bottom-left corner, half a button
// height to the right, where the menus of both buttons open.
QPoint MenuPosition(const QWidget* button)
{
    const QWidget* parent = button->parentWidget();
    return parent->mapToGlobal(QPoint(0, parent->height())) + QPoint(button->height() / 2, 0);
}

}  // namespace

GBQSearchField::GBQSearchField(QWidget* parent) : QWidget(parent)
{
    commitTimer.setInterval(500);
    commitTimer.setSingleShot(true);
    connect(&commitTimer, SIGNAL(timeout ()), this, SLOT(searchTextCommit()));

    lineEdit = new QLineEdit(this);
    lineEdit->setPlaceholderText(tr("Search"));
    lineEdit->setAttribute(Qt::WA_MacShowFocusRect, false);
    lineEdit->setFixedHeight(20);
    setFixedHeight(23);
    connect(lineEdit, SIGNAL(textChanged( QString )), this, SLOT(searchTextChangedInternal()));

    clearButton = new ClearButton(this);
    connect(clearButton, SIGNAL(clicked( bool )), this, SLOT(clearSearchText()));
    clearButton->setVisible(!lineEdit->text().isEmpty());

    menuButton = new MenuButton(this);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(lineEdit, 1);
    // Keeps the field beneath the buttons that sit over its two ends.
    lineEdit->lower();

    // The buttons are not in the layout; layoutButtons places them now and again on every resize.
    layoutButtons();
    updateStyleSheet();
}

GBQSearchField::GBQSearchField(QWidget* parent, int width) : GBQSearchField(parent)
{
    setFixedWidth(width);
}

QString GBQSearchField::searchText() const
{
    return lineEdit->text();
}

void GBQSearchField::setSearchText(const QString& text)
{
    // With delayCommit cleared, the text change this causes commits at once instead of starting
    // the timer.
    delayCommit = false;
    lineEdit->setText(text);
    delayCommit = true;
}

QString GBQSearchField::placeholderText() const
{
    return lineEdit->placeholderText();
}

void GBQSearchField::setPlaceholderText(const QString& text)
{
    lineEdit->setPlaceholderText(text);
}

void GBQSearchField::setHistoryEnabled(bool enabled)
{
    historyEnabled = enabled;
}

void GBQSearchField::setMaxHistoryCount(int count)
{
    maxHistoryCount = count;
}

QStringList GBQSearchField::history() const
{
    return historyList;
}

void GBQSearchField::setHistory(const QStringList& history)
{
    historyList = history;
    // Entries past maxHistoryCount are dropped from the end; a negative count empties the list.
    while (historyList.size() > maxHistoryCount && !historyList.isEmpty())
        historyList.removeLast();
    rebuildHistoryMenu();
}

QAction* GBQSearchField::addMenuAction(const QString& text)
{
    ensureMenu();
    const QList<QAction*> actions = historyMenu->actions();
    // Puts a separator between the history block and the first owner action that follows it.
    if (!actions.isEmpty() && isHistoryAction(actions.last()))
        historyMenu->addSeparator();
    QAction* action = historyMenu->addAction(text);
    updateStyleSheet();
    return action;
}

QAction* GBQSearchField::addMenuSeparator()
{
    ensureMenu();
    return historyMenu->addSeparator();
}

void GBQSearchField::clearMenuActions()
{
    if (!historyMenu)
        return;
    const QList<QAction*> actions = historyMenu->actions();
    // Deletes every action that is not a history entry, separators included. The history entries
    // stay, and so does the menu.
    for (int k = actions.size() - 1; k >= 0; --k) {
        if (isHistoryAction(actions.at(k)))
            continue;
        historyMenu->removeAction(actions.at(k));
        delete actions.at(k);
    }
}

void GBQSearchField::setPreferredWidth(int width)
{
    preferredWidth = width;
}

QSize GBQSearchField::sizeHint() const
{
    QSize hint = QWidget::sizeHint();
    // A negative preferred width keeps the base class hint.
    if (preferredWidth >= 0)
        hint.setWidth(preferredWidth);
    return hint;
}

void GBQSearchField::resizeEvent(QResizeEvent*)
{
    layoutButtons();
}

void GBQSearchField::searchTextChangedInternal()
{
    // The clear button follows emptiness at once, even while the commit is still waiting.
    clearButton->setVisible(!lineEdit->text().isEmpty());
    if (delayCommit) {
        commitTimer.start();
        return;
    }
    addToHistory();
    emit searchTextChanged();
}

void GBQSearchField::searchTextCommit()
{
    addToHistory();
    emit searchTextChanged();
}

void GBQSearchField::clearSearchText()
{
    setSearchText(QString());
}

void GBQSearchField::historyActionTriggered()
{
    // sender() is the history action that was triggered; its text becomes the search text and is
    // committed at once.
    if (auto* action = qobject_cast<QAction*>(sender()))
        setSearchText(action->text());
}

void GBQSearchField::addToHistory()
{
    if (!historyEnabled)
        return;
    const QString text = lineEdit->text();
    // Moves the text to the front with no duplicate: [b, a] with a committed gives [a, b]. Empty
    // text adds nothing, but the list is still trimmed and the menu rebuilt.
    if (!text.isEmpty()) {
        historyList.removeAll(text);
        historyList.prepend(text);
    }
    while (historyList.size() > maxHistoryCount && !historyList.isEmpty())
        historyList.removeLast();
    rebuildHistoryMenu();
}

void GBQSearchField::ensureMenu()
{
    if (historyMenu)
        return;
    // The menu is created only when first needed, as this widget's child, and handed to the menu
    // button, which opens it only while it has actions.
    historyMenu = new QMenu(this);
    menuButton->menu = historyMenu;
}

void GBQSearchField::rebuildHistoryMenu()
{
    if (!historyList.isEmpty())
        ensureMenu();
    if (historyMenu) {
        bool removedAny = false;
        removeHistoryActions(&removedAny);
        const QList<QAction*> remaining = historyMenu->actions();
        QAction* first = remaining.isEmpty() ? nullptr : remaining.first();
        // Entries go in list order before the first remaining owner action, so the newest entry
        // ends up on top. A new separator is added only when owner actions exist and no history
        // was removed; on later rebuilds the separator from before stays in front of the owner
        // actions.
        if (!historyList.isEmpty()) {
            if (first && !removedAny) {
                auto* separator = new QAction(historyMenu);
                separator->setSeparator(true);
                historyMenu->insertAction(first, separator);
                first = separator;
            }
            for (const QString& entry : historyList) {
                auto* action = new QAction(entry, historyMenu);
                action->setData(historyActionMarker);
                connect(action, SIGNAL(triggered(bool)), this, SLOT(historyActionTriggered()));
                // With no owner actions, first is null and insertAction appends each entry.
                historyMenu->insertAction(first, action);
            }
        } else if (removedAny && first) {
            // With the history now empty, the first remaining action is removed: the separator
            // that sat below the old entries.
            historyMenu->removeAction(first);
            delete first;
        }
    }
    updateStyleSheet();
}

// Scans from the last action so that removing one never skips the next.
void GBQSearchField::removeHistoryActions(bool* removedAny)
{
    const QList<QAction*> actions = historyMenu->actions();
    for (int k = actions.size() - 1; k >= 0; --k) {
        if (!isHistoryAction(actions.at(k)))
            continue;
        historyMenu->removeAction(actions.at(k));
        delete actions.at(k);
        *removedAny = true;
    }
}

void GBQSearchField::layoutButtons()
{
    const QRect edit = lineEdit->geometry();
    // Both buttons are centred on the field one pixel low; the menu button sits at its left end
    // and the clear button flush with its right end.
    menuButton->move(edit.left(), edit.top() + 1 + (edit.height() - menuButton->height()) / 2);
    clearButton->move(edit.right() - clearButton->width() + 1,
                      edit.top() + 1 + (edit.height() - clearButton->height()) / 2);
}

void GBQSearchField::updateStyleSheet()
{
    // The left padding leaves room for the menu button's glyph, which is wider while the menu has
    // actions. The 18 pixels on the right keep text clear of the clear button.
    const int paddingLeft = MenuHasActions(historyMenu) ? 23 : 18;
    lineEdit->setStyleSheet(
        QStringLiteral("QLineEdit { padding-left: %1px; padding-right: 18px; border-radius: 10px; "
                       "border: 1px solid gray } QLineEdit::disabled { border: 1px solid "
                       "lightgray; color: lightgray }")
            .arg(paddingLeft));
    // The drop triangle comes and goes with the menu's actions.
    menuButton->update();
}

GBQSearchField::ClearButton::ClearButton(QWidget* parent) : QAbstractButton(parent)
{
    setCursor(Qt::ArrowCursor);
    setToolTip(QAbstractButton::tr("Clear"));
    setVisible(true);
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(23, 23);
}

void GBQSearchField::ClearButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    // Drawn darker while the button is pressed or disabled.
    const QColor fill =
        palette().color(isDown() || !isEnabled() ? QPalette::Dark : QPalette::Mid);
    const int cx = width() / 2;
    // The cross sits one pixel above centre: a 23-pixel button gives (11, 10), with a disc of
    // radius 6.
    const int cy = width() / 2 - 1;
    painter.setPen(fill);
    painter.setBrush(fill);
    painter.drawEllipse(QPointF(cx, cy), 6, 6);
    painter.setPen(QPen(palette().color(QPalette::Active, QPalette::Base), 1.5, Qt::SolidLine,
                        Qt::SquareCap, Qt::BevelJoin));
    painter.drawLine(QPointF(cx - 2, cy - 2), QPointF(cx + 2, cy + 2));
    painter.drawLine(QPointF(cx - 2, cy + 2), QPointF(cx + 2, cy - 2));
}

GBQSearchField::MenuButton::MenuButton(QWidget* parent) : QAbstractButton(parent)
{
    setCursor(Qt::ArrowCursor);
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(23, 23);
}

void GBQSearchField::MenuButton::mousePressEvent(QMouseEvent* event)
{
    // A left click with a non-empty menu opens it modally at MenuPosition; the event still reaches
    // the base class afterwards.
    if (MenuHasActions(menu) && event->button() == Qt::LeftButton && parentWidget()) {
        menu->exec(MenuPosition(this));
        event->accept();
    }
    QAbstractButton::mousePressEvent(event);
}

void GBQSearchField::MenuButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QColor color = isEnabled() ? QColor(Qt::darkGray) : QColor(Qt::lightGray);
    PaintMagnifier(painter, width(), height(), color, MenuHasActions(menu));
}

// Counts matching leading characters, case-sensitive: "search" and "seal" give 3, and an empty
// string gives 0.
int commonPrefixLength(const QString& first, const QString& second)
{
    const int limit = qMin(first.size(), second.size());
    int length = 0;
    while (length < limit && first.at(length) == second.at(length))
        ++length;
    return length;
}
